// SPDX-License-Identifier: GPL-3.0-or-later
// Which texts name a server, and a server's name with its password gone
// wherever libpq would read one (and told, for the window's setting, which
// keeps none).
#include "core/register/register_uri.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrel {
namespace {

TEST(RegisterUri, ServersAreNamedByTheirSchemeInAnyCase) {
  for (const std::string server :
       {"postgresql://h/db", "postgres://h/db", "PostgreSQL://h/db",
        "postgresql://", "postgres:///db?service=loja"}) {
    EXPECT_TRUE(IsServerRegister(server)) << server;
  }
  for (const std::string file :
       {"registro.sqlite", "/tmp/postgresql://x", "postgresql:/h/db",
        "postgres", "C:\\Dados\\registro.sqlite", ""}) {
    EXPECT_FALSE(IsServerRegister(file)) << file;
  }
}

TEST(RegisterUri, ShownNamesNeverHoldThePassword) {
  const struct {
    std::string given;
    std::string shown;
    bool password = true;
  } cases[] = {
      {"postgresql://ana:S3gr3do@loja:5432/vantrel",
       "postgresql://ana@loja:5432/vantrel"},
      {"postgres://ana:S3gr3do@loja", "postgres://ana@loja"},
      // A password typed with its '@' or '/' not written as %40 or %2F is
      // still the user's password: everything up to the last '@' goes.
      {"postgresql://ana:p@ss@loja/v", "postgresql://ana@loja/v"},
      {"postgresql://ana:a/b@loja/v", "postgresql://ana@loja/v"},
      {"postgresql://ana:p?x@loja/v", "postgresql://ana@loja/v"},
      {"postgresql://ana:@loja/v", "postgresql://ana@loja/v"},
      {"postgresql://loja/v?password=S3gr3do", "postgresql://loja/v"},
      {"postgresql://loja/v?sslmode=require&password=S3gr3do&user=ana",
       "postgresql://loja/v?sslmode=require&user=ana"},
      // libpq decodes a parameter's name.
      {"postgresql://loja/v?pass%77ord=S3gr3do&port=5433",
       "postgresql://loja/v?port=5433"},
      {"postgresql:///v?host=/run/postgresql&user=ana",
       "postgresql:///v?host=/run/postgresql&user=ana", false},
      {"postgresql://ana@h1:5432,h2:5433/v",
       "postgresql://ana@h1:5432,h2:5433/v", false},
      // What is dropped besides a password does not make one.
      {"postgresql://loja/v?", "postgresql://loja/v", false},
      {"postgresql://ana@loja/v?passwordx=1&user=ana",
       "postgresql://ana@loja/v?passwordx=1&user=ana", false},
      // A file's name is never changed, whatever it holds.
      {"/tmp/ana:S3gr3do@loja/registro.sqlite",
       "/tmp/ana:S3gr3do@loja/registro.sqlite", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownRegisterName(c.given), c.shown) << c.given;
    EXPECT_EQ(CarriesPassword(c.given), c.password) << c.given;
  }
}

}  // namespace
}  // namespace vantrel
