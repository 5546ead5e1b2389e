// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-seq --create-register: a register made ahead, on a file and on a
// server, where a workstation's user may then use its tables without the
// right to make them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/sequence/sequence.h"
#include "tests/support/test_support.h"

#if VANTREL_TEST_POSTGRES
#include "tests/support/postgres_server.h"
#endif

using vantrel::test::ProcessOptions;
using vantrel::test::ProcessResult;

namespace {

class CreateRegister : public ::testing::Test {
 protected:
  ProcessResult Run(const std::string& where, std::vector<std::string> args) {
    args.insert(args.begin(), {"--register", where});
    ProcessOptions options;
    options.workingFolder = tmp_.Path();
    ProcessResult result =
        vantrel::test::RunProgram(VANTREL_SEQ_PATH, args, options);
    result.err = vantrel::test::WithoutCarriageReturns(result.err);
    return result;
  }
  vantrel::test::TempDir tmp_;
};

TEST_F(CreateRegister, MakesAFileRegisterOnceAndLeavesItAsItIs) {
  const std::string where = tmp_.File("dados/registro.sqlite");
  for (int twice = 0; twice < 2; ++twice) {
    const ProcessResult r = Run(where, {"--create-register"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(vantrel::test::WithoutCarriageReturns(r.out),
              "o registro \"" + where + "\" está pronto (esquema 1)\n");
  }
  EXPECT_EQ(Run(where, {"--history"}).exitCode, 0);
  ASSERT_EQ(Run(where, {"--series", "S", "1", "2"}).exitCode, 0);
  EXPECT_EQ(Run(where, {"--create-register"}).exitCode, 0);
  EXPECT_EQ(Run(where, {"--series", "S", "--next", "1"}).out,
            vantrel::SequenceText(3, 3));
}

#if VANTREL_TEST_POSTGRES

TEST_F(CreateRegister, OnAServerWorkstationsNeedOnlyTheRightsToUseIt) {
  std::string why;
  vantrel::test::PostgresServer* server =
      vantrel::test::PostgresServer::Shared(why);
  if (server == nullptr) {
    GTEST_SKIP() << why;
  }
  const std::string database = server->NewDatabase();
  const std::string role = "estacao_" + database;
  server->Sql("postgres", "CREATE ROLE " + role + " LOGIN");
  const std::string admin = server->SocketUri(database);
  const std::string workstation = server->SocketUri(database, role);

  ProcessResult r =
      Run(workstation, {"--series", "S", "-o", "a.txt", "1", "5"});
  EXPECT_EQ(r.exitCode, 2);
  const std::string head = "vantrel-seq: o registro \"" + workstation +
                           "\" ainda não tem suas tabelas, e este usuário "
                           "não pode criá-las (";
  EXPECT_EQ(r.err.substr(0, head.size()), head) << r.err;
  EXPECT_TRUE(r.err.ends_with(
      "): quem administra o servidor as cria com vantrel-seq --register "
      "ENDEREÇO --create-register; nada foi gravado.\n"))
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(tmp_.Path() / "a.txt"));

  r = Run(admin, {"--create-register"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(vantrel::test::WithoutCarriageReturns(r.out),
            "o registro \"" + admin + "\" está pronto (esquema 1)\n");
  // The rights the shop's guide gives a workstation's role.
  server->Sql(database,
              "GRANT SELECT, INSERT, UPDATE ON ALL TABLES IN SCHEMA public "
              "TO " +
                  role +
                  "; GRANT USAGE ON ALL SEQUENCES IN SCHEMA "
                  "public TO " +
                  role);
  r = Run(workstation, {"--series", "S", "-o", "a.txt", "1", "5"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  r = Run(workstation, {"--series", "S", "--next", "2"});
  EXPECT_EQ(r.out, vantrel::SequenceText(6, 7));
  EXPECT_EQ(Run(workstation, {"--history"}).exitCode, 0);
}

#endif

}  // namespace
