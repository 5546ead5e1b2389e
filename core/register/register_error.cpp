// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/register/register_error.h"
