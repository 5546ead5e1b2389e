// SPDX-License-Identifier: GPL-3.0-or-later
// A register's text chooses its store: a server's URI the server (or, in a
// build without PostgreSQL, a refusal that says so), anything else a file.
#include "core/register/register_choice.h"

#include <gtest/gtest.h>

#include <string>

#include "core/register/register_error.h"
#include "tests/support/test_support.h"

#if VANTREL_TEST_POSTGRES
#include "tests/support/postgres_server.h"
#endif

namespace vantrel {
namespace {

TEST(RegisterChoice, AnythingButAServersUriIsAFile) {
  test::TempDir dir;
  const std::string file = dir.File("postgresql-registro.sqlite");
  EXPECT_EQ(OpenRegisterStore(file, RegisterOpen::kTake)->Name(), file);
  EXPECT_TRUE(test::ReadFile(file).starts_with("SQLite format 3"));
}

#if VANTREL_HAVE_POSTGRESQL

#if VANTREL_TEST_POSTGRES
TEST(RegisterChoice, AServersUriIsTheServer) {
  std::string why;
  test::PostgresServer* server = test::PostgresServer::Shared(why);
  if (server == nullptr) {
    GTEST_SKIP() << why;
  }
  const std::string uri = server->SocketUri(server->NewDatabase());
  EXPECT_EQ(OpenRegisterStore(uri, RegisterOpen::kRead), nullptr);
  EXPECT_EQ(OpenRegisterStore(uri, RegisterOpen::kTake)->Name(), uri);
}
#endif

#else

TEST(RegisterChoice, ABuildWithoutPostgreSqlSaysSo) {
  try {
    OpenRegisterStore("postgresql://ana:S3gr3do@loja/vantrel",
                      RegisterOpen::kTake);
    ADD_FAILURE() << "no error";
  } catch (const RegisterError& e) {
    EXPECT_STREQ(e.what(),
                 "este programa foi feito sem suporte a PostgreSQL: o "
                 "registro \"postgresql://ana@loja/vantrel\" não pode ser "
                 "usado aqui; nada foi gravado");
  }
}

#endif

}  // namespace
}  // namespace vantrel
