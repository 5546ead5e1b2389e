// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-seq --series as a shop runs it, on a register file and on a
// PostgreSQL server: numbers taken once, refused by name, reprinted on
// request, the next ones offered, many jobs at once, a killed job (or a
// server gone) on record, and registers that cannot be used refused before
// anything is written, a server's password never shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/sequence/sequence.h"
#include "tests/cli/bad_call.h"
#include "tests/support/register_stores.h"
#include "tests/support/test_support.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using vantrel::test::ProcessOptions;
using vantrel::test::ProcessResult;

namespace {

class SeriesFixture : public ::testing::Test {
 protected:
  // Every job uses the test's own register.
  ProcessResult Run(std::vector<std::string> args, bool withRegister = true) {
    if (withRegister) {
      args.insert(args.begin(), {"--register", Register()});
    }
    ProcessOptions options;
    options.workingFolder = tmp_.Path();
    ProcessResult result =
        vantrel::test::RunProgram(VANTREL_SEQ_PATH, args, options);
    result.err = vantrel::test::WithoutCarriageReturns(result.err);
    return result;
  }
  virtual std::string Register() const { return tmp_.File("registro.sqlite"); }
  std::string File(const std::string& name) const { return tmp_.File(name); }
  std::string Read(const std::string& name) const {
    return vantrel::test::ReadFile(tmp_.Path() / name);
  }
#ifndef _WIN32
  // A job of series K over 10..999999989 whose standard output is a pipe
  // nobody reads, so it stays at its writing until the test ends it;
  // returned once its run is on record, with the pipe's reading end (no
  // other program the test starts meanwhile holds the pipe). Its standard
  // error goes to `errors` when given.
  pid_t StartStuckJob(int& readEnd, const std::string& errors = {}) {
    const std::string program = VANTREL_SEQ_PATH;
    const std::string reg = Register();
    int out[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "no pipe";
      return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      if (dup2(out[1], STDOUT_FILENO) < 0) {
        _exit(127);
      }
      if (!errors.empty()) {
        const int err =
            open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err < 0 || dup2(err, STDERR_FILENO) < 0) {
          _exit(127);
        }
      }
      execl(program.c_str(), program.c_str(), "--register", reg.c_str(),
            "--series", "K", "10", "999999989", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    readEnd = out[0];
    if (pid > 0) {
      for (int i = 0; i < 500 && History("K").empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    return pid;
  }
#endif
  // The history's lines without the machine's fields (estação, usuário,
  // quando) and the series, quotes dropped.
  std::vector<std::string> History(const std::string& series) {
    const ProcessResult r = Run({"--history", "--series", series});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t at = r.out.find("\r\n") + 2; at < r.out.size();) {
      const std::size_t end = r.out.find("\r\n", at);
      line = r.out.substr(at, end - at);
      at = end + 2;
      std::vector<std::string> fields(1);
      bool quoted = false;
      for (const char c : line) {
        if (c == '"') {
          quoted = !quoted;
        } else if (c == ';' && !quoted) {
          fields.emplace_back();
        } else {
          fields.back() += c;
        }
      }
      if (fields.size() != 10) {
        lines.push_back(line);
        continue;
      }
      lines.push_back(fields[1] + ";" + fields[2] + ";" + fields[3] + ";" +
                      fields[4] + ";" + fields[5] + ";" + fields[9]);
    }
    return lines;
  }

  vantrel::test::TempDir tmp_;
};

// The register's file.
class Series : public SeriesFixture {};

// The same checks on a register file and on a new database of the tests'
// PostgreSQL server.
class EveryStore
    : public SeriesFixture,
      public ::testing::WithParamInterface<vantrel::test::StoreKind> {
 protected:
  void SetUp() override {
    std::string why;
    register_ = vantrel::test::NewRegister(GetParam(), tmp_, why);
    if (register_.empty()) {
      GTEST_SKIP() << why;
    }
  }
  std::string Register() const override { return register_; }

  std::string register_;
};

INSTANTIATE_TEST_SUITE_P(Stores, EveryStore,
                         ::testing::ValuesIn(vantrel::test::StoreKinds()),
                         vantrel::test::StoreKindName);

TEST_P(EveryStore, TakesNumbersOnceAndRefusesThemByName) {
  ProcessResult r = Run({"--series", "Cliente A", "-o", "a.txt", "100", "199"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Read("a.txt"), vantrel::SequenceText(100, 199));

  r = Run({"--series", "Cliente A", "-o", "b.txt", "150", "250"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(fs::exists(tmp_.Path() / "b.txt"));
  const std::string head =
      "vantrel-seq: os números 150 a 199 da série \"Cliente A\" já foram "
      "dados em ";
  EXPECT_EQ(r.err.substr(0, head.size()), head) << r.err;
  EXPECT_NE(r.err.find(" (lista, " + File("a.txt") + ")\n"), std::string::npos)
      << r.err;
  EXPECT_TRUE(r.err.ends_with(
      "vantrel-seq: nada foi escrito; para imprimir esses números de novo, "
      "como reimpressão, use --reprint\n"))
      << r.err;

  r = Run({"--series", "Cliente A", "--reprint", "-o", "b.txt", "150", "250"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Read("b.txt"), vantrel::SequenceText(150, 250));

  r = Run({"--series", "Cliente A", "--next", "50", "-o", "c.txt"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Read("c.txt"), vantrel::SequenceText(251, 300));

  // Another series counts on its own; any name is a name.
  for (const std::string name : {"Cliente B", "x'); DROP TABLE x; --"}) {
    r = Run({"--series", name, "100", "199"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, vantrel::SequenceText(100, 199));
  }
  EXPECT_EQ(History("Cliente A"),
            (std::vector<std::string>{
                "100;199;100;lista;" + File("a.txt") + ";concluído",
                "150;250;101;reimpressão;" + File("b.txt") + ";concluído",
                "251;300;50;lista;" + File("c.txt") + ";concluído"}));
  EXPECT_EQ(History("x'); DROP TABLE x; --"),
            (std::vector<std::string>{"100;199;100;lista;saída padrão;"
                                      "concluído"}));
}

TEST_P(EveryStore, LabelsAreARunOfTheSeriesToo) {
  ASSERT_EQ(Run({"--series", "S", "-o", "a.txt", "1", "10"}).exitCode, 0);
  ProcessResult r = Run({"--series", "S", "--labels", "e.pdf", "5", "12"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(fs::exists(tmp_.Path() / "e.pdf"));
  r = Run({"--series", "S", "--labels", "e.pdf", "--next", "3"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Read("e.pdf").substr(0, 5), "%PDF-");
  EXPECT_EQ(History("S").back(),
            "11;13;3;etiquetas;" + File("e.pdf") + ";concluído");
}

TEST_P(EveryStore, AFailedWriteIsOnRecordAndItsNumbersStayGiven) {
  ProcessResult r =
      Run({"--series", "S", "-o", File("none") + "/a.txt", "1", "10"});
  EXPECT_EQ(r.exitCode, 1);
  const std::vector<std::string> runs = History("S");
  ASSERT_EQ(runs.size(), 1u);
  // The destination as the system writes a full path.
#ifdef _WIN32
  const std::string named = File("none") + "\\a.txt";
#else
  const std::string named = File("none") + "/a.txt";
#endif
  EXPECT_TRUE(runs[0].starts_with("1;10;10;lista;" + named +
                                  ";falhou: Cannot create file"))
      << runs[0];
  r = Run({"--series", "S", "--next", "1"});
  EXPECT_EQ(r.out, vantrel::SequenceText(11, 11));
}

TEST_P(EveryStore, ManyJobsAtOnceNeverShareANumber) {
#ifdef _WIN32
  GTEST_SKIP() << "under Wine, eight programs started at once from threads "
                  "fail to start (CreateProcess); the register's locking is "
                  "the same SQLite code, run here on Linux";
#endif
  ASSERT_EQ(Run({"--series", "Cliente A", "0", "0"}).exitCode, 0);
  constexpr int kProcesses = 8;
  constexpr int kJobs = 25;
  std::vector<std::future<std::vector<ProcessResult>>> workers;
  for (int p = 0; p < kProcesses; ++p) {
    workers.push_back(std::async(std::launch::async, [this] {
      std::vector<ProcessResult> results;
      for (int j = 0; j < kJobs; ++j) {
        results.push_back(Run({"--series", "Cliente A", "--next", "4"}));
      }
      return results;
    }));
  }
  std::multiset<std::string> lines;
  for (auto& worker : workers) {
    for (const ProcessResult& r : worker.get()) {
      EXPECT_EQ(r.exitCode, 0) << r.err;
      ASSERT_EQ(r.out.size(), 4 * vantrel::kLineBytes);
      for (std::size_t at = 0; at < r.out.size(); at += vantrel::kLineBytes) {
        lines.insert(r.out.substr(at, vantrel::kLineBytes));
      }
    }
  }
  std::multiset<std::string> expected;
  for (std::int32_t v = 1; v <= kProcesses * kJobs * 4; ++v) {
    expected.insert(vantrel::SequenceLine(v) + "\r\n");
  }
  EXPECT_EQ(lines, expected);
}

TEST_F(Series, RefusesRegistersItCannotUseBeforeWriting) {
  vantrel::test::WriteFile(tmp_.Path() / "notes.txt", "not a register\n");
  vantrel::test::WriteFile(tmp_.Path() / "plain", "a file\n");
  ProcessResult r = Run({"--register", File("notes.txt"), "--series", "S", "-o",
                         "out.txt", "1", "5"},
                        false);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "vantrel-seq: o arquivo \"" + File("notes.txt") +
                       "\" não é um registro de tiragens (ou está "
                       "danificado); nada foi gravado nele.\n");
  EXPECT_EQ(Read("notes.txt"), "not a register\n");

  const std::string under = File("plain") + "/vantrel/r.sqlite";
  r = Run({"--register", under, "--series", "S", "-o", "out.txt", "1", "5"},
          false);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.starts_with(
      "vantrel-seq: não foi possível criar a pasta do registro \"" + under +
      "\" ("))
      << r.err;
  EXPECT_EQ(Read("plain"), "a file\n");
  EXPECT_EQ(tmp_.Entries(), (std::set<std::string>{"notes.txt", "plain"}));
}

TEST_F(Series, BadCalls) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--next", "4"}, "'--next' só vale com '--series'"},
      {{"--reprint", "1", "2"}, "'--reprint' só vale com '--series'"},
      {{"--series", "S", "--next", "4", "1", "2"},
       "'--next' e PRIMEIRO ÚLTIMO não podem ser usados juntos"},
      {{"--series", "S", "--next", "0"},
       "'--next' aceita de 1 a 999999999, "
       "não '0'"},
      {{"--series", "S", "--next", "x"},
       "'--next' precisa de um número inteiro, não 'x'"},
      {{"--series", "", "1", "2"}, "o nome da série de '--series' está vazio"},
      {{"--series", "S", "--check"},
       "'--series' vale só com a sequência, --labels, --verify e --history"},
      {{"--series", "S", "--verify", "--reprint"},
       "'--next' e '--reprint' valem só com a sequência e com --labels"},
      {{"--register", "r.sqlite", "1", "2"},
       "'--register' só vale com '--series', '--history' ou "
       "'--create-register'"},
      {{"--create-register", "x"}, "argumento a mais 'x'"},
      {{"--history", "x"}, "argumento a mais 'x'"},
      {{"--series", "S", "--labels", "e.pdf", "--from", "l.txt"},
       "'--series' e '--from' não podem ser usados juntos: dê PRIMEIRO "
       "ÚLTIMO ou --next"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    vantrel::test::ExpectBadCall(Run(c.args, false), c.message);
  }
  EXPECT_EQ(tmp_.Entries(), std::set<std::string>{});
}

#ifndef _WIN32

// The data folder of a HOME of the test's own.
class SeriesAtHome : public Series {
 protected:
  ProcessResult RunAtHome(const std::vector<std::string>& args) {
    ProcessOptions options;
    options.workingFolder = tmp_.Path();
    options.environment = {"HOME=" + File("home"),
                           "XDG_DATA_HOME=", "VANTREL_REGISTER="};
    return vantrel::test::RunProgram(VANTREL_SEQ_PATH, args, options);
  }
  void SetUp() override { fs::create_directory(tmp_.Path() / "home"); }
};

TEST_F(SeriesAtHome, WithoutASeriesNoRegisterIsMade) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-o", "a.txt", "1", "5"},
        std::vector<std::string>{"--labels", "e.pdf", "1", "2"},
        std::vector<std::string>{"--history"}}) {
    EXPECT_EQ(RunAtHome(args).exitCode, 0);
  }
  EXPECT_TRUE(fs::is_empty(tmp_.Path() / "home"));
  ASSERT_EQ(RunAtHome({"--series", "S", "1", "5"}).exitCode, 0);
  EXPECT_TRUE(fs::exists(tmp_.Path() / "home/.local/share/vantrel/"
                                       "registro.sqlite"));
}

TEST_F(SeriesAtHome, AKilledJobStaysUnfinishedAndItsNumbersAreNotGivenAgain) {
  int out = -1;
  const pid_t pid = StartStuckJob(out);
  ASSERT_GT(pid, 0);
  // Its run is on record, so it is writing; a second later it dies.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(out);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the job ended before it was killed";
  EXPECT_EQ(History("K"), (std::vector<std::string>{
                              "10;999999989;999999980;lista;saída padrão;"
                              "não concluído"}));
  const ProcessResult r = Run({"--series", "K", "--next", "5"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, vantrel::SequenceText(999999990, 999999994));
}

#endif

#if VANTREL_TEST_POSTGRES

// A new database on the tests' PostgreSQL server.
class OnServer : public SeriesFixture {
 protected:
  void SetUp() override {
    std::string why;
    server_ = vantrel::test::PostgresServer::Shared(why);
    if (server_ == nullptr) {
      GTEST_SKIP() << why;
    }
    database_ = server_->NewDatabase();
  }
  std::string Register() const override {
    return server_->SocketUri(database_);
  }

  vantrel::test::PostgresServer* server_ = nullptr;
  std::string database_;
};

TEST_F(OnServer, AJobWhoseServerStopsSaysSoAndItsRunStaysUnfinished) {
  const std::string reg = Register();
  const std::string errors = File("err.txt");
  int out = -1;
  const pid_t pid = StartStuckJob(out, errors);
  ASSERT_GT(pid, 0);
  server_->Stop("immediate");
  // Its writing ends as it would under `| head`; then it has to say how
  // the run ended, to a server that is not there.
  close(out);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  const std::string err = vantrel::test::ReadFile(errors);
  const std::string head =
      "vantrel-seq: a conexão com o servidor do registro \"" + reg +
      "\" caiu (";
  EXPECT_EQ(err.substr(0, head.size()), head) << err;
  EXPECT_TRUE(err.ends_with(
      "): não foi possível anotar como a tiragem terminou; ela fica no "
      "registro como não concluída, e seus números não serão dados de "
      "novo.\n"))
      << err;

  server_->Start();
  EXPECT_EQ(History("K"), (std::vector<std::string>{
                              "10;999999989;999999980;lista;saída padrão;"
                              "não concluído"}));
  const ProcessResult r = Run({"--series", "K", "--next", "5"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, vantrel::SequenceText(999999990, 999999994));
}

TEST_F(OnServer, AServerDownRefusesEveryJobBeforeItWrites) {
  ASSERT_EQ(Run({"--series", "S", "1", "5"}).exitCode, 0);
  server_->Stop("fast");
  const std::string head =
      "vantrel-seq: não foi possível conectar ao servidor do registro \"" +
      Register() + "\" (";
  for (const std::vector<std::string>& job :
       {std::vector<std::string>{"--series", "S", "-o", "a.txt", "--next", "5"},
        std::vector<std::string>{"--series", "S", "--labels", "e.pdf", "6",
                                 "9"},
        std::vector<std::string>{"--history"}}) {
    const ProcessResult r = Run(job);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, head.size()), head) << r.err;
    EXPECT_TRUE(r.err.ends_with("); nada foi gravado.\n")) << r.err;
  }
  EXPECT_EQ(tmp_.Entries(), std::set<std::string>{});
  server_->Start();
  const ProcessResult r = Run({"--series", "S", "--next", "5"});
  EXPECT_EQ(r.out, vantrel::SequenceText(6, 10));
}

TEST_F(OnServer, APasswordIsNeverShown) {
  const std::string role = "estacao_" + database_;
  server_->Sql("postgres",
               "CREATE ROLE " + role + " LOGIN PASSWORD 'Senha-Certa-1'");
  server_->Sql("postgres", "ALTER DATABASE " + database_ + " OWNER TO " + role);
  const std::string right = server_->TcpUri(database_, role, "Senha-Certa-1");
  const std::string shown = "postgresql://" + role +
                            "@127.0.0.1:" + std::to_string(server_->Port()) +
                            "/" + database_;
  const auto run = [&](const std::string& uri, std::vector<std::string> args) {
    args.insert(args.begin(), {"--register", uri});
    return Run(args, false);
  };

  // Over TCP with the right password, a workstation works.
  ProcessResult r = run(right, {"--series", "S", "-o", "a.txt", "1", "5"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Read("a.txt"), vantrel::SequenceText(1, 5));
  r = run(right, {"--verify", "--series", "Outra"});
  EXPECT_EQ(r.err,
            "vantrel-seq: a série \"Outra\" não deu números no "
            "registro \"" +
                shown + "\"\n");
  r = run(right, {"--history"});
  EXPECT_EQ(r.out.find("Senha-Certa-1"), std::string::npos) << r.out;

  const std::string wrongs[] = {
      server_->TcpUri(database_, role, "Senha-Errada-9"),
      "postgresql://" + role + "@127.0.0.1:" + std::to_string(server_->Port()) +
          "/" + database_ + "?password=Senha-Errada-9"};
  const std::vector<std::string> jobs[] = {
      {"--series", "S", "-o", "b.txt", "--next", "5"},
      {"--history"},
      {"--verify", "--series", "S"},
      {"--create-register"},
  };
  const std::string head = "vantrel-seq: o servidor do registro \"" + shown +
                           "\" recusou o usuário ou a senha (";
  for (const std::string& wrong : wrongs) {
    for (const std::vector<std::string>& job : jobs) {
      SCOPED_TRACE(wrong + " " + job[0]);
      r = run(wrong, job);
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_EQ(r.err.substr(0, head.size()), head) << r.err;
      EXPECT_TRUE(r.err.ends_with("); nada foi gravado.\n")) << r.err;
      EXPECT_EQ((r.out + r.err).find("Senha-Errada-9"), std::string::npos);
    }
  }
  EXPECT_FALSE(fs::exists(tmp_.Path() / "b.txt"));
  EXPECT_EQ(run(right, {"--series", "S", "--next", "1"}).out,
            vantrel::SequenceText(6, 6));
}

#endif

}  // namespace
