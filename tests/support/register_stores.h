// SPDX-License-Identifier: GPL-3.0-or-later
// The registers a register test runs against, one run each: a file in the
// test's scratch folder, and a new database on the tests' own PostgreSQL
// server where this build has the server store.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

#if VANTREL_TEST_POSTGRES
#include "tests/support/postgres_server.h"
#endif

namespace vantrel::test {

enum class StoreKind { kFile, kServer };

inline std::vector<StoreKind> StoreKinds() {
#if VANTREL_TEST_POSTGRES
  return {StoreKind::kFile, StoreKind::kServer};
#else
  return {StoreKind::kFile};
#endif
}

inline std::string StoreKindName(
    const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::kFile ? "File" : "Server";
}

// What --register takes for a new, empty register of kind: a file in dir,
// or a new database's URI. Empty, with the reason in why, when the
// server's programs are missing.
inline std::string NewRegister(StoreKind kind, const TempDir& dir,
                               std::string& why) {
  if (kind == StoreKind::kFile) {
    return dir.File("registro.sqlite");
  }
#if VANTREL_TEST_POSTGRES
  if (PostgresServer* server = PostgresServer::Shared(why)) {
    return server->SocketUri(server->NewDatabase());
  }
#else
  why = "this build has no PostgreSQL store";
#endif
  return {};
}

}  // namespace vantrel::test
