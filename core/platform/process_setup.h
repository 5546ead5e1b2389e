// SPDX-License-Identifier: GPL-3.0-or-later
// What both programs set up before their first word or write.
#pragma once

namespace vantrel {

// The system's reasons ("No such file or directory") in the user's
// language, as other tools give them; only the messages and their
// characters, so that numbers written with printf keep their point.
// And a write that cannot go on is reported, not a signal that ends the
// process: a pipe or FIFO whose reader went away (on standard output the
// quiet end of the run), or a file-size limit (ulimit -f), which then
// comes up short like a full disk.
void SetUpProcess();

}  // namespace vantrel
