// SPDX-License-Identifier: GPL-3.0-or-later
// The register on a PostgreSQL server of the test's own: its tables made on
// first use and never by a reader, a newer schema refused untouched, a
// connection the server dropped made again, and a server that cannot be
// reached refused by name before anything is written.
#include "core/register/postgres_store.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/register/register.h"
#include "core/register/register_error.h"
#include "tests/support/postgres_server.h"

namespace vantrel {
namespace {

class ServerRegister : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    server_ = test::PostgresServer::Shared(why);
    if (server_ == nullptr) {
      GTEST_SKIP() << why;
    }
    database_ = server_->NewDatabase();
    uri_ = server_->SocketUri(database_);
  }
  std::string RefusalOf(const std::string& uri, RegisterOpen mode) {
    try {
      PostgresStore::Open(uri, mode);
    } catch (const RegisterError& e) {
      return e.what();
    }
    return "(no error)";
  }
  std::string Tables() const {
    return server_->Value(database_,
                          "SELECT count(*) FROM pg_tables "
                          "WHERE schemaname = 'public'");
  }

  test::PostgresServer* server_ = nullptr;
  std::string database_;
  std::string uri_;
};

TEST_F(ServerRegister, MakesItsTablesOnFirstUseAndNeverForAReader) {
  EXPECT_EQ(PostgresStore::Open(uri_, RegisterOpen::kRead), nullptr);
  EXPECT_EQ(Tables(), "0");
  Register(PostgresStore::Open(uri_, RegisterOpen::kTake))
      .Take({"S", {{1, 5}}, std::nullopt, {}, false});
  EXPECT_EQ(server_->Value(database_, "SELECT version FROM register_version"),
            "1");
  auto again = PostgresStore::Open(uri_, RegisterOpen::kRead);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Register(std::move(again)).NextNumber("S"), 6);
}

TEST_F(ServerRegister, RefusesANewerSchemaAndLeavesItAsItWas) {
  PostgresStore::Open(uri_, RegisterOpen::kTake);
  server_->Sql(database_, "UPDATE register_version SET version = 7");
  for (const RegisterOpen mode : {RegisterOpen::kTake, RegisterOpen::kRead}) {
    EXPECT_EQ(RefusalOf(uri_, mode),
              "o registro \"" + uri_ +
                  "\" é de uma versão mais nova do programa (esquema 7; "
                  "este programa conhece até o 1): atualize o programa; o "
                  "registro não foi alterado");
  }
  EXPECT_EQ(server_->Value(database_, "SELECT version FROM register_version"),
            "7");
}

TEST_F(ServerRegister, AConnectionTheServerDroppedIsMadeAgain) {
  Register reg(PostgresStore::Open(uri_, RegisterOpen::kTake));
  ASSERT_TRUE(reg.Take({"S", {{1, 5}}, std::nullopt, {}, false}).run);
  server_->Stop("fast");
  server_->Start();
  const TakeResult next = reg.Take({"S", {}, 5u, {}, false});
  ASSERT_TRUE(next.run);
  EXPECT_EQ(next.numbers, (std::vector<NumberRange>{{6, 10}}));
}

TEST_F(ServerRegister, AServerThatCannotBeReachedIsRefusedByName) {
  // Port 1 on the loopback: nothing listens there.
  const std::string uri = "postgresql://ana:S3gr3do@127.0.0.1:1/vantrel";
  const std::string refusal = RefusalOf(uri, RegisterOpen::kTake);
  const std::string head =
      "não foi possível conectar ao servidor do registro "
      "\"postgresql://ana@127.0.0.1:1/vantrel\" (";
  EXPECT_EQ(refusal.substr(0, head.size()), head) << refusal;
  EXPECT_TRUE(refusal.ends_with("); nada foi gravado")) << refusal;
  EXPECT_EQ(refusal.find("S3gr3do"), std::string::npos) << refusal;
}

}  // namespace
}  // namespace vantrel
