// SPDX-License-Identifier: GPL-3.0-or-later
// The register's file: made private, brought to this schema, and refused,
// untouched and by name, when it is not one this program may write.
#include "core/register/sqlite_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "core/register/register.h"
#include "core/register/register_error.h"
#include "tests/support/test_support.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantrel {
namespace {

namespace fs = std::filesystem;

std::string RefusalOf(const std::string& path,
                      RegisterOpen mode = RegisterOpen::kTake) {
  try {
    SqliteStore::Open(path, mode);
  } catch (const RegisterError& e) {
    return e.what();
  }
  return "(no error)";
}

// SQL straight into a file, as another program would.
void Sql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

class RegisterFile : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.File(name); }
  test::TempDir dir_;
};

TEST_F(RegisterFile, RefusesWhatIsNotARegisterAndLeavesItAsItWas) {
  const std::string text = Path("notes.txt");
  const std::string bytes(5000, 'x');
  test::WriteFile(text, bytes);
  const std::string other = Path("other.sqlite");
  Sql(other, "CREATE TABLE clients (name TEXT)");
  const std::string otherBytes = test::ReadFile(other);

  for (const auto& [path, before] :
       {std::pair{text, bytes}, std::pair{other, otherBytes}}) {
    for (const RegisterOpen mode : {RegisterOpen::kTake, RegisterOpen::kRead}) {
      EXPECT_EQ(RefusalOf(path, mode),
                "o arquivo \"" + path +
                    "\" não é um registro de tiragens (ou está danificado); "
                    "nada foi gravado nele");
      EXPECT_EQ(test::ReadFile(path), before);
    }
  }
  EXPECT_EQ(dir_.Entries(),
            (std::set<std::string>{"notes.txt", "other.sqlite"}));
}

TEST_F(RegisterFile, RefusesARegisterOfANewerSchemaUnaltered) {
  const std::string path = Path("r.sqlite");
  SqliteStore::Open(path, RegisterOpen::kTake);
  Sql(path, "UPDATE register_version SET version = 99");
  const std::string before = test::ReadFile(path);
  EXPECT_EQ(RefusalOf(path),
            "o registro \"" + path +
                "\" é de uma versão mais nova do programa (esquema 99; este "
                "programa conhece até o 1): atualize o programa; o registro "
                "não foi alterado");
  EXPECT_EQ(test::ReadFile(path), before);
}

TEST_F(RegisterFile, AnEmptyFileBecomesARegisterAndAMissingOneIsNotMadeToRead) {
  const std::string empty = Path("empty.sqlite");
  test::WriteFile(empty, "");
  Register reg(SqliteStore::Open(empty, RegisterOpen::kTake));
  TakeRequest request;
  request.series = "S";
  request.numbers = {{1, 2}};
  EXPECT_TRUE(reg.Take(request).run);

  EXPECT_EQ(SqliteStore::Open(Path("none/r.sqlite"), RegisterOpen::kRead),
            nullptr);
  EXPECT_EQ(dir_.Entries(), (std::set<std::string>{"empty.sqlite"}));
}

TEST_F(RegisterFile, RefusesAFolderThatCannotBeMade) {
  test::WriteFile(Path("plain"), "a file");
  const std::string path = Path("plain") + "/vantrel/r.sqlite";
  const std::string refusal = RefusalOf(path);
  EXPECT_EQ(
      refusal.rfind(
          "não foi possível criar a pasta do registro \"" + path + "\" (", 0),
      0u)
      << refusal;
  EXPECT_EQ(test::ReadFile(Path("plain")), "a file");
}

#ifndef _WIN32

TEST_F(RegisterFile, IsTheUsersAlone) {
  const std::string path = Path("data") + "/vantrel/r.sqlite";
  SqliteStore::Open(path, RegisterOpen::kTake);
  struct stat file {};
  struct stat folder {};
  ASSERT_EQ(stat(path.c_str(), &file), 0);
  ASSERT_EQ(stat((Path("data") + "/vantrel").c_str(), &folder), 0);
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST_F(RegisterFile, RefusesARegisterItCannotWrite) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "root writes read-only files";
  }
  const std::string path = Path("r.sqlite");
  SqliteStore::Open(path, RegisterOpen::kTake);
  ASSERT_EQ(chmod(path.c_str(), 0400), 0);
  const std::string before = test::ReadFile(path);
  EXPECT_EQ(RefusalOf(path), "o registro \"" + path +
                                 "\" só pode ser lido: não é possível gravar "
                                 "nele");
  EXPECT_NE(SqliteStore::Open(path, RegisterOpen::kRead), nullptr);
  EXPECT_EQ(test::ReadFile(path), before);
}

#endif

}  // namespace
}  // namespace vantrel
