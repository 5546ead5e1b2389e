// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

#include "core/labels/itf.h"
#include "core/labels/label_layout.h"
#include "core/labels/label_placement.h"
#include "core/labels/label_settings.h"
#include "core/labels/label_style.h"
#include "core/labels/number_text.h"
#include "core/labels/paper_choice.h"
#include "core/labels/printer_dots.h"
#include "core/labels/sheet_marks.h"
#include "core/output/pdf_volumes.h"
#include "core/sequence/sequence.h"

namespace vantrel::cli {

namespace {

constexpr const char* kUsage =
    "Uso: vantrel-seq [-o ARQUIVO] PRIMEIRO ÚLTIMO\n"
    "  ou: vantrel-seq --name PRIMEIRO ÚLTIMO\n"
    "  ou: vantrel-seq --check [ARQUIVO...]\n"
    "  ou: vantrel-seq --verify [--missing] [--column N] PRIMEIRO ÚLTIMO "
    "[LOG...]\n"
    "  ou: vantrel-seq --labels ETIQUETAS.pdf [OPÇÕES DAS ETIQUETAS] PRIMEIRO "
    "ÚLTIMO\n"
    "  ou: vantrel-seq --labels ETIQUETAS.pdf [OPÇÕES DAS ETIQUETAS] --from "
    "LISTA\n"
    "  ou: vantrel-seq --sheets [PALAVRA...]\n"
    "  ou: vantrel-seq --series NOME [-o ARQUIVO | --labels ETIQUETAS.pdf]\n"
    "                  [--reprint] (PRIMEIRO ÚLTIMO | --next N)\n"
    "  ou: vantrel-seq --verify --series NOME [LOG...]\n"
    "  ou: vantrel-seq --history [--series NOME]\n"
    "  ou: vantrel-seq --register ENDEREÇO --create-register\n";

constexpr const char* kDescription =
    "Escreve cada número de PRIMEIRO a ÚLTIMO (0 a 999999999) como uma\n"
    "linha da sequência: 13 dígitos com zeros à esquerda e o dígito\n"
    "verificador, cada linha terminada em CR LF. ÚLTIMO abaixo de PRIMEIRO\n"
    "é recusado (código 2) antes de qualquer arquivo ser aberto.\n"
    "\n"
    "As opções vêm em qualquer ordem, como --opção VALOR ou --opção=VALOR;\n"
    "depois de '--', todo argumento é PRIMEIRO, ÚLTIMO ou ARQUIVO. Um\n"
    "ARQUIVO '-' é a saída padrão (-o, --labels) ou a entrada padrão\n"
    "(--check, --verify, --from).";

constexpr const char* kFooter =
    "Exemplos:\n"
    "  vantrel-seq 5 12                          a sequência na saída padrão\n"
    "  vantrel-seq -o lista.txt 5 12             num arquivo\n"
    "  vantrel-seq --check lista.txt             as linhas erradas da lista\n"
    "  vantrel-seq --sheets 70 x 37              as folhas de 70 x 37 mm\n"
    "  vantrel-seq --labels folha.pdf --sheet \"Zweckform 3474\" --module "
    "0,33 0 23\n"
    "  vantrel-seq --labels rolo.pdf --page 100x50 --bearer caixa 5 12\n"
    "  vantrel-seq --print - --page 100x50 0 99  imprime na impressora padrão\n"
    "  vantrel-seq --verify 0 999 leituras.txt   confere as leituras\n"
    "  vantrel-seq --series \"Cliente A\" --next 500 -o lista.txt\n"
    "                                            os 500 seguintes da série\n"
    "\n"
    "Códigos de saída: 0 deu certo; 1 uma escrita falhou, --check ou\n"
    "--from achou linhas que não são da sequência, ou --verify achou\n"
    "números faltando, repetidos, fora da faixa ou inválidos, --sheets\n"
    "não achou folha, números da --series já foram dados, ou o trabalho\n"
    "de --print falhou no caminho (e foi cancelado); 2 a linha de\n"
    "comando está errada, um arquivo não pôde ser lido, o registro ou a\n"
    "impressora não pôde ser usado.";

// The help's groups, shown in the order their first row comes in.
constexpr const char* kModeGroup =
    "Modos (um de cada vez; sem nenhum, a sequência)";
constexpr const char* kMainGroup = "Opções";
constexpr const char* kSeriesGroup =
    "O registro de tiragens (sem --series nada é registrado)";
constexpr const char* kLabelGroup =
    "Opções das etiquetas (medidas em mm, com ',' ou '.' como separador "
    "decimal)";

// CLI11's help in this program's words: the usage lines written out, and
// each option shown with what it takes but without CLI11's English labels.
class HelpFormatter final : public CLI::Formatter {
 public:
  HelpFormatter() { column_width(27); }

  std::string make_help(const CLI::App* app, std::string,
                        CLI::AppFormatMode) const override {
    std::string help = std::string(kUsage) + "\n" + app->get_description();
    for (const std::string& group : app->get_groups()) {
      const auto options = app->get_options([&](const CLI::Option* option) {
        return option->get_group() == group && option->nonpositional();
      });
      if (!group.empty() && !options.empty()) {
        // Each option's text ends its line; one empty line between groups.
        help += (help.back() == '\n' ? "\n" : "\n\n") + group + ":\n";
        for (const CLI::Option* option : options) {
          help += make_option(option, false);
        }
      }
    }
    return help + "\n" + app->get_footer() + "\n";
  }
  std::string make_option_opts(const CLI::Option* option) const override {
    const std::string takes = option->get_option_text();
    return takes.empty() ? std::string() : " " + takes;
  }
};

std::string Quoted(std::string_view text) {
  // Appended rather than added up: GCC 12 sees a false overlap in
  // `"'" + std::string(...)` at -O3 and warns.
  std::string quoted(1, '\'');
  quoted.append(text).append(1, '\'');
  return quoted;
}

// --- The values' parsers, each once --------------------------------------

// Whole numbers in decimal digits only: no sign, no spaces, no separators.
std::optional<std::int32_t> ParseValue(std::string_view text,
                                       std::string& problem) {
  const auto allDigits = [](std::string_view digits) {
    return !digits.empty() &&
           digits.find_first_not_of("0123456789") == std::string_view::npos;
  };
  const std::string outside =
      Quoted(text) + " está fora de " + vantrel::ValueRangeText();
  if (!allDigits(text)) {
    const bool negative =
        text.size() > 1 && text[0] == '-' && allDigits(text.substr(1));
    problem = negative ? outside : Quoted(text) + " não é um número inteiro";
    return std::nullopt;
  }
  std::uint64_t parsed = 0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (ec != std::errc() || end != text.data() + text.size() ||
      parsed > static_cast<std::uint64_t>(vantrel::kMaxValue)) {
    problem = outside;
    return std::nullopt;
  }
  return static_cast<std::int32_t>(parsed);
}

// A whole number as typed: an optional '-' and decimal digits. Nothing
// when it is not of that form; fits is false when it is of that form but
// too large for an int.
std::optional<int> ParseCount(std::string_view text, bool& fits) {
  fits = true;
  const std::string_view digits =
      text.empty() || text[0] != '-' ? text : text.substr(1);
  if (digits.empty() ||
      digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  int value = 0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    fits = false;
    return 0;
  }
  return value;
}

// Two decimals: "A,B" with '.' marks, or "A;B" with either mark.
bool ParsePair(std::string_view text, double& a, double& b) {
  const char separator = text.find(';') != std::string_view::npos ? ';' : ',';
  const auto at = text.find(separator);
  if (at == std::string_view::npos) {
    return false;
  }
  const std::string_view first = text.substr(0, at);
  const std::string_view second = text.substr(at + 1);
  if (separator == ',' && (first.find(',') != std::string_view::npos ||
                           second.find(',') != std::string_view::npos)) {
    return false;
  }
  const std::optional<double> x = ParseDecimal(first);
  const std::optional<double> y = ParseDecimal(second);
  if (!x || !y) {
    return false;
  }
  a = *x;
  b = *y;
  return true;
}

// The words an option takes, English and Portuguese alike.
template <typename T>
struct Word {
  std::string_view english;
  std::string_view portuguese;
  T value;
};

template <typename T, std::size_t N>
std::optional<T> ParseWord(std::string_view text, const Word<T> (&words)[N]) {
  for (const Word<T>& word : words) {
    if (text == word.english || text == word.portuguese) {
      return word.value;
    }
  }
  return std::nullopt;
}

// "none|nenhuma, bars|barras ou box|caixa", for the help and the refusal.
template <typename T, std::size_t N>
std::string WordsText(const Word<T> (&words)[N], std::string_view last) {
  std::string text;
  for (std::size_t i = 0; i < N; ++i) {
    text.append(i == 0       ? ""
                : i + 1 == N ? std::string(last)
                             : ", ")
        .append(words[i].english)
        .append("|")
        .append(words[i].portuguese);
  }
  return text;
}

constexpr Word<Bearer> kBearers[] = {
    {"none", "nenhuma", Bearer::kNone},
    {"bars", "barras", Bearer::kTopBottom},
    {"box", "caixa", Bearer::kBox},
};

constexpr Word<FillOrder> kOrders[] = {
    {"rows", "linhas", FillOrder::kRows},
    {"columns", "colunas", FillOrder::kColumns},
    {"stack", "pilhas", FillOrder::kStack},
};

// The same in both languages: numbers and "auto" need no translation.
constexpr Word<Rotation> kRotations[] = {
    {"auto", "auto", Rotation::kAuto},
    {"0", "0", Rotation::kNone},
    {"90", "90", Rotation::kQuarter},
};

// --pages: "1-3,5", pages counted from 1 as a print dialog counts them;
// nothing for anything else.
std::optional<PageSelection> ParsePages(std::string_view text) {
  std::vector<PageRange> ranges;
  while (true) {
    const std::string_view part = text.substr(0, text.find(','));
    const std::size_t dash = part.find('-');
    bool fits = true;
    const std::optional<int> from = ParseCount(part.substr(0, dash), fits);
    const std::optional<int> to = dash == std::string_view::npos
                                      ? from
                                      : ParseCount(part.substr(dash + 1), fits);
    if (!from || !to || !fits || *from < 1 || *to < *from) {
      return std::nullopt;
    }
    ranges.push_back({static_cast<std::uint64_t>(*from - 1),
                      static_cast<std::uint64_t>(*to - 1)});
    if (part.size() == text.size()) {
      return PageSelection(ranges, PageParity::kAll);
    }
    text.remove_prefix(part.size() + 1);
  }
}

// "(0,5; de 0,17 a 2)": a default and its limits, as the core has them.
std::string Limits(double given, double low, double high) {
  return "(" + MmText(given) + "; de " + MmText(low) + " a " + MmText(high) +
         ")";
}

// --- The table ------------------------------------------------------------

// What a row does with its option's text (a flag's is empty) once the whole
// command line is read; the rows run in the table's order, so a preset
// (--itf14) comes before the sizes that change it, and the sheet before
// its margins, whatever order the user typed them in. `shown` is the
// option as the user wrote it. Returns what is wrong, or empty.
using Apply = std::string (*)(const std::string& text, const std::string& shown,
                              Options& options);

enum class Kind {
  kMode,       // one of the modes: excludes the others
  kPlainOnly,  // only for the sequence itself: excludes every mode
  kOption,
};

struct Row {
  const char* names;  // as CLI11 takes them: "-o,--output"
  const char* takes;  // the value as the help shows it; nullptr for a flag
  const char* group;
  Kind kind;
  const char* needs;  // the option this one is only good with, or nullptr
  std::string help;
  Apply apply;
  const char* excludes = nullptr;  // besides the modes' rule
};

std::string FileName(const std::string& text, const std::string& shown,
                     std::string& into) {
  if (text.empty()) {
    return "o nome de arquivo de " + Quoted(shown) + " está vazio";
  }
  into = text;
  return {};
}

std::string NotNumber(const std::string& shown, const std::string& text) {
  return Quoted(shown) + " precisa de um número, não " + Quoted(text);
}

std::string NotWholeNumber(const std::string& shown, const std::string& text) {
  return Quoted(shown) + " precisa de um número inteiro, não " + Quoted(text);
}

std::string Size(const std::string& text, const std::string& shown,
                 double& into) {
  const std::optional<double> value = ParseDecimal(text);
  if (!value) {
    return NotNumber(shown, text);
  }
  into = *value;
  return {};
}

// --margins and --gaps make the sheet one of the user's figures, even where
// an earlier version's id stands for a product.
std::string ToCustomSheet(LabelOptions& labels) {
  if (labels.paper.kind == PaperKind::kCustomSheet) {
    return {};
  }
  const std::optional<LabelLayout> even = EvenSheetFromId(labels.sheetId);
  if (!even) {
    return "'--margins' e '--gaps' valem só para folhas a4: ou carta:, não "
           "para " +
           Quoted(labels.sheetId);
  }
  labels.paper = CustomSheet(*even);
  return {};
}

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = [] {
    const LabelStyle defaults;
    std::vector<Row> r;
    // The modes.
    r.push_back({"--name", nullptr, kModeGroup, Kind::kMode, nullptr,
                 "mostra o nome de arquivo sugerido\n"
                 "(Dados-PRIMEIRO-a-ÚLTIMO)",
                 [](const std::string&, const std::string&, Options& o) {
                   o.mode = Mode::kName;
                   return std::string();
                 }});
    r.push_back({"--check", nullptr, kModeGroup, Kind::kMode, nullptr,
                 "mostra ARQUIVO:LINHA: motivo para cada linha\n"
                 "dos ARQUIVOs (ou da entrada padrão, '-') que\n"
                 "não tem 14 dígitos terminados no seu dígito\n"
                 "verificador; sai com 1 se houver uma, com 2\n"
                 "se um arquivo não puder ser lido. As linhas\n"
                 "terminam em CR LF, LF ou CR sozinho, como na\n"
                 "lista da janela; uma linha vazia é mostrada\n"
                 "(daria uma etiqueta vazia), mas o fim do\n"
                 "arquivo depois da última quebra não é linha",
                 [](const std::string&, const std::string&, Options& o) {
                   o.mode = Mode::kCheck;
                   return std::string();
                 }});
    r.push_back({"--verify", nullptr, kModeGroup, Kind::kMode, nullptr,
                 "confere o que o leitor leu (os LOGs, ou a\n"
                 "entrada padrão, '-': um código por linha,\n"
                 "com ou sem o dígito verificador) contra\n"
                 "PRIMEIRO a ÚLTIMO: os números faltando, depois\n"
                 "LOG:LINHA: de cada código repetido, fora da\n"
                 "faixa ou inválido, e o resumo; sai com 0 se\n"
                 "cada número foi lido uma vez só e nada mais,\n"
                 "1 se não, 2 se um LOG não puder ser lido",
                 [](const std::string&, const std::string&, Options& o) {
                   o.mode = Mode::kVerify;
                   return std::string();
                 }});
    r.push_back(
        {"--labels", "ETIQUETAS.pdf", kModeGroup, Kind::kMode, nullptr,
         "escreve as etiquetas de PRIMEIRO a ÚLTIMO, ou\n"
         "de cada linha de LISTA, num PDF: barras e\n"
         "dígitos só em preto (cinza 0), medidas exatas\n"
         "a 0,01 mm, sem fontes; num SVG quando o nome\n"
         "termina em .svg (uma etiqueta só). Uma linha\n"
         "inválida de LISTA é mostrada como\n"
         "LISTA:LINHA: motivo, sai com 1 e nada é\n"
         "escrito no arquivo",
         [](const std::string& text, const std::string& shown, Options& o) {
           o.mode = Mode::kLabels;
           return FileName(text, shown, o.labels.output);
         }});
    // Printing takes every label option --labels takes (ParseArguments).
    r.push_back(
        {"--print", "IMPRESSORA", kModeGroup, Kind::kMode, nullptr,
         "imprime as etiquetas como a janela: a página\n"
         "exata, sem ajuste, em cinza; '-': a\n"
         "impressora padrão (só no Linux, pelo CUPS)",
         [](const std::string& text, const std::string& shown, Options& o) {
           o.mode = Mode::kLabels;
           if (text.empty()) {
             return Quoted(shown) +
                    " precisa do nome de uma impressora, ou '-' para a "
                    "padrão";
           }
           o.labels.printer = text;
           return std::string();
         }});
    r.push_back(
        {"--pages", "PÁGINAS", kLabelGroup, Kind::kOption, "--print",
         "só essas páginas do trabalho: 1-3,5",
         [](const std::string& text, const std::string& shown, Options& o) {
           const std::optional<PageSelection> pages = ParsePages(text);
           if (!pages) {
             return Quoted(shown) +
                    " aceita páginas contadas de 1, como 1-3,5, "
                    "não " +
                    Quoted(text);
           }
           o.labels.pages = *pages;
           return std::string();
         }});
    r.push_back(
        {"--print-copies", "N", kLabelGroup, Kind::kOption, "--print",
         "cópias do trabalho inteiro (1; de 1 a " + std::to_string(kMaxCopies) +
             ")",
         [](const std::string& text, const std::string& shown, Options& o) {
           bool fits = true;
           const std::optional<int> copies = ParseCount(text, fits);
           if (!copies) {
             return NotWholeNumber(shown, text);
           }
           if (!fits || *copies < 1 || *copies > kMaxCopies) {
             return CopiesProblem(text);
           }
           o.labels.printCopies = *copies;
           return std::string();
         }});
    r.push_back({"--sheets", "[PALAVRA...]", kModeGroup, Kind::kMode, nullptr,
                 "mostra as folhas de produtos que --sheet\n"
                 "aceita (marca, código, papel, etiquetas por\n"
                 "folha, tamanho da etiqueta), só as que têm\n"
                 "cada PALAVRA: \"L7160\", \"avery a4\", \"70 x 37\"\n"
                 "(um tamanho acha também as etiquetas até\n"
                 "0,5 mm maiores ou menores, em qualquer ordem)",
                 [](const std::string& text, const std::string&, Options& o) {
                   o.mode = Mode::kSheets;
                   o.sheetQuery = text;
                   return std::string();
                 }});
    r.push_back({"--history", nullptr, kModeGroup, Kind::kMode, nullptr,
                 "mostra as tiragens do registro (só as da\n"
                 "--series, se dada), uma por linha, em CSV com\n"
                 "';': série, primeiro, último, números, tipo,\n"
                 "destino, estação, usuário, quando, situação",
                 [](const std::string&, const std::string&, Options& o) {
                   o.mode = Mode::kHistory;
                   return std::string();
                 }});
    r.push_back({"--create-register", nullptr, kModeGroup, Kind::kMode, nullptr,
                 "cria as tabelas do registro (ou as atualiza)\n"
                 "e não faz mais nada: num servidor, feito uma\n"
                 "vez por quem pode criá-las, as estações só\n"
                 "precisam do direito de usá-las",
                 [](const std::string&, const std::string&, Options& o) {
                   o.mode = Mode::kCreateRegister;
                   return std::string();
                 }});

    r.push_back({"-o,--output", "ARQUIVO", kMainGroup, Kind::kPlainOnly,
                 nullptr,
                 "escreve em ARQUIVO e não na saída padrão;\n"
                 "um ARQUIVO anterior só é substituído depois\n"
                 "que a sequência inteira foi escrita",
                 [](const std::string& text, const std::string& shown,
                    Options& o) { return FileName(text, shown, o.output); }});
    r.push_back({"--missing", nullptr, kMainGroup, Kind::kOption, "--verify",
                 "com --verify: só as linhas dos números\n"
                 "faltando (CR LF), para reimprimir com\n"
                 "--labels ETIQUETAS.pdf --from -",
                 [](const std::string&, const std::string&, Options& o) {
                   o.verify.missingOnly = true;
                   return std::string();
                 }});
    r.push_back(
        {"--column", "N", kMainGroup, Kind::kOption, "--verify",
         "com --verify: o código é o N-ésimo campo de\n"
         "cada linha (a partir de 1), os campos\n"
         "separados por ';', tabulação ou ',', como\n"
         "\"2026-12-15 10:00:01;00000000000050;A\"\n"
         "com --column 2",
         [](const std::string& text, const std::string& shown, Options& o) {
           bool fits = true;
           const std::optional<int> column = ParseCount(text, fits);
           if (!column) {
             return NotWholeNumber(shown, text);
           }
           if (!fits || *column < 1) {
             return Quoted(shown) + " conta as colunas a partir de 1, não " +
                    Quoted(text);
           }
           o.verify.column = *column;
           return std::string();
         }});
    r.push_back(
        {"--from", "LISTA", kMainGroup, Kind::kOption, "--labels",
         "as linhas de LISTA (CR LF, LF ou CR; '-':\n"
         "entrada padrão) em vez de PRIMEIRO ÚLTIMO",
         [](const std::string& text, const std::string& shown, Options& o) {
           return FileName(text, shown, o.labels.from);
         }});

    // The register of runs.
    r.push_back(
        {"--series", "NOME", kSeriesGroup, Kind::kOption, nullptr,
         "a sequência ou as etiquetas são uma tiragem\n"
         "da série NOME: antes de escrever, os\n"
         "números são conferidos com as tiragens\n"
         "anteriores e registrados; números já dados\n"
         "recusam a tiragem (sai com 1) e nada é\n"
         "escrito. Com --verify, confere contra todos\n"
         "os números que a série deu",
         [](const std::string& text, const std::string& shown, Options& o) {
           if (text.empty()) {
             return "o nome da série de " + Quoted(shown) + " está vazio";
           }
           o.series = text;
           return std::string();
         }});
    r.push_back(
        {"--next", "N", kSeriesGroup, Kind::kOption, "--series",
         "no lugar de PRIMEIRO ÚLTIMO: os N números\n"
         "seguintes ao mais alto que a série já deu",
         [](const std::string& text, const std::string& shown, Options& o) {
           bool fits = true;
           const std::optional<int> n = ParseCount(text, fits);
           if (!n) {
             return NotWholeNumber(shown, text);
           }
           if (!fits || *n < 1 || *n > kMaxValue) {
             return Quoted(shown) + " aceita de 1 a " +
                    std::to_string(kMaxValue) + ", não " + Quoted(text);
           }
           o.next = static_cast<std::uint32_t>(*n);
           return std::string();
         }});
    r.push_back({"--reprint", nullptr, kSeriesGroup, Kind::kOption, "--series",
                 "imprime de novo números já dados, e a\n"
                 "tiragem fica registrada como reimpressão",
                 [](const std::string&, const std::string&, Options& o) {
                   o.reprint = true;
                   return std::string();
                 }});
    r.push_back(
        {"--register", "ARQUIVO", kSeriesGroup, Kind::kOption, nullptr,
         "o registro a usar (também VANTREL_REGISTER);\n"
         "o padrão é registro.sqlite na pasta de\n"
         "dados do usuário. Num servidor PostgreSQL,\n"
         "para várias estações, um endereço como\n"
         "postgresql://usuario@servidor/vantrel\n"
         "(a senha no arquivo de senhas do PostgreSQL)",
         [](const std::string& text, const std::string& shown, Options& o) {
           return FileName(text, shown, o.registerPath);
         }});

    // The labels' style: the preset, then every size over it.
    r.push_back({"--itf14", nullptr, kLabelGroup, Kind::kOption, "--labels",
                 "o padrão ITF-14 da logística (0,5 mm,\n"
                 "31,75 mm, caixa de 4,83 mm); as outras opções\n"
                 "de etiqueta mudam o padrão, em qualquer ordem",
                 [](const std::string&, const std::string&, Options& o) {
                   o.labels.style = Itf14LogisticsStyle();
                   return std::string();
                 }});
    r.push_back(
        {"--module", "MM", kLabelGroup, Kind::kOption, "--labels",
         "barra e espaço estreitos " +
             Limits(defaults.moduleMm, kMinModuleMm, kMaxModuleMm),
         [](const std::string& text, const std::string& shown, Options& o) {
           return Size(text, shown, o.labels.style.moduleMm);
         }});
    r.push_back(
        {"--ratio", "R", kLabelGroup, Kind::kOption, "--labels",
         "razão largo:estreito " +
             Limits(defaults.wideRatio, kMinPrintWideRatio, kMaxWideRatio),
         [](const std::string& text, const std::string& shown, Options& o) {
           return Size(text, shown, o.labels.style.wideRatio);
         }});
    r.push_back(
        {"--height", "MM", kLabelGroup, Kind::kOption, "--labels",
         "altura das barras " +
             Limits(defaults.barHeightMm, kMinBarHeightMm, kMaxBarHeightMm),
         [](const std::string& text, const std::string& shown, Options& o) {
           return Size(text, shown, o.labels.style.barHeightMm);
         }});
    r.push_back(
        {"--quiet-zone", "N", kLabelGroup, Kind::kOption, "--labels",
         "zona de silêncio em módulos estreitos\n" +
             Limits(defaults.quietZoneModules, kMinQuietZoneModules,
                    kMaxQuietZoneModules),
         [](const std::string& text, const std::string& shown, Options& o) {
           return Size(text, shown, o.labels.style.quietZoneModules);
         }});
    r.push_back(
        {"--bearer-width", "MM", kLabelGroup, Kind::kOption, "--labels",
         "espessura das barras de proteção\n" +
             Limits(defaults.bearerMm, kMinBearerMm, kMaxBearerMm),
         [](const std::string& text, const std::string& shown, Options& o) {
           return Size(text, shown, o.labels.style.bearerMm);
         }});
    r.push_back(
        {"--reduction", "MM", kLabelGroup, Kind::kOption, "--labels",
         "tirado de cada barra pelo ganho de tinta\n(" +
             MmText(defaults.barReductionMm) + "; até metade do módulo)",
         [](const std::string& text, const std::string& shown, Options& o) {
           return Size(text, shown, o.labels.style.barReductionMm);
         }});
    r.push_back(
        {"--bearer", "TIPO", kLabelGroup, Kind::kOption, "--labels",
         "barras de proteção: em cima e embaixo (o\n"
         "padrão), uma caixa ou nenhuma:\n" +
             WordsText(kBearers, " ou "),
         [](const std::string& text, const std::string& shown, Options& o) {
           const std::optional<Bearer> bearer = ParseWord(text, kBearers);
           if (!bearer) {
             return Quoted(shown) + " aceita " + WordsText(kBearers, " ou ") +
                    ", não " + Quoted(text);
           }
           o.labels.style.bearer = *bearer;
           return std::string();
         }});
    r.push_back({"--no-digits", nullptr, kLabelGroup, Kind::kOption, "--labels",
                 "sem os dígitos sob as barras",
                 [](const std::string&, const std::string&, Options& o) {
                   o.labels.style.digits = false;
                   return std::string();
                 }});
    r.push_back(
        {"--dpi", "N", kLabelGroup, Kind::kOption, "--labels",
         "resolução da impressora térmica ou laser: o\n"
         "módulo, cada barra e cada espaço em pontos\n"
         "inteiros dela (de " +
             std::to_string(kMinPrinterDpi) + " a " +
             std::to_string(kMaxPrinterDpi) + ")",
         [](const std::string& text, const std::string& shown, Options& o) {
           bool fits = true;
           const std::optional<int> dpi = ParseCount(text, fits);
           if (!dpi) {
             return NotWholeNumber(shown, text);
           }
           // 0 stands for no resolution in a style, but typed it is
           // one.
           if (!fits || *dpi == 0) {
             return PrinterDpiProblem(text);
           }
           o.labels.style.printerDpi = *dpi;
           return std::string();
         }});

    // The paper.
    r.push_back({"--sheet", "PRODUTO|a4:COLxLIN", kLabelGroup, Kind::kOption,
                 "--labels",
                 "etiquetas numa folha: a marca e o código de um\n"
                 "produto (\"Avery L7160\", \"Zweckform 3474\"; veja\n"
                 "--sheets), ou a4:COLxLIN ou carta:COLxLIN (também\n"
                 "letter:), a folha dividida por igual, sem margens\n"
                 "nem espaços, salvo --margins e --gaps",
                 [](const std::string& text, const std::string&, Options& o) {
                   const std::optional<PaperChoice> sheet = SheetFromId(text);
                   if (!sheet) {
                     return "'--sheet' aceita a marca e o código de uma folha "
                            "(veja --sheets), a4:COLUNASxLINHAS ou "
                            "carta:COLUNASxLINHAS, não " +
                            Quoted(text);
                   }
                   o.labels.paper = *sheet;
                   o.labels.sheetId = text;
                   return std::string();
                 },
                 "--page"});
    r.push_back(
        {"--margins", "CIMA,ESQ", kLabelGroup, Kind::kOption, "--sheet",
         "margens de cima e da esquerda de uma folha\n"
         "a4: ou carta: (as de baixo e da direita\n"
         "iguais), com '.' nos decimais: 12.9,7.25;\n"
         "ou com ';' entre as duas e ',' nos\n"
         "decimais: 12,9;7,25",
         [](const std::string& text, const std::string& shown, Options& o) {
           if (std::string wrong = ToCustomSheet(o.labels); !wrong.empty()) {
             return wrong;
           }
           LabelLayout& sheet = o.labels.paper.figures;
           double top = 0;
           double left = 0;
           if (!ParsePair(text, top, left)) {
             return Quoted(shown) +
                    " aceita CIMA,ESQUERDA em mm, por exemplo "
                    "12.9,7.25 ou 12,9;7,25, não " +
                    Quoted(text);
           }
           sheet =
               WithMarginsAndGaps(sheet, top, left, sheet.gapXMm, sheet.gapYMm);
           return std::string();
         }});
    r.push_back(
        {"--gaps", "H,V", kLabelGroup, Kind::kOption, "--sheet",
         "espaços entre colunas e entre linhas de uma\n"
         "folha a4: ou carta:, escritos como em\n"
         "--margins: 2.5,0 ou 2,5;0",
         [](const std::string& text, const std::string& shown, Options& o) {
           if (std::string wrong = ToCustomSheet(o.labels); !wrong.empty()) {
             return wrong;
           }
           LabelLayout& sheet = o.labels.paper.figures;
           double x = 0;
           double y = 0;
           if (!ParsePair(text, x, y)) {
             return Quoted(shown) +
                    " aceita COLUNAS,LINHAS em mm, por exemplo 2.5,0 "
                    "ou 2,5;0, não " +
                    Quoted(text);
           }
           sheet = WithMarginsAndGaps(sheet, sheet.marginTopMm,
                                      sheet.marginLeftMm, x, y);
           return std::string();
         }});
    r.push_back(
        {"--page", "LxA", kLabelGroup, Kind::kOption, "--labels",
         "uma etiqueta por página de L x A mm (um rolo,\n"
         "uma impressora de etiquetas); sem --sheet nem\n"
         "--page: uma etiqueta por página do tamanho do\n"
         "próprio código",
         [](const std::string& text, const std::string& shown, Options& o) {
           const auto x = text.find_first_of("xX");
           const std::string_view all(text);
           const std::optional<double> w = x == std::string::npos
                                               ? std::nullopt
                                               : ParseDecimal(all.substr(0, x));
           const std::optional<double> h =
               x == std::string::npos ? std::nullopt
                                      : ParseDecimal(all.substr(x + 1));
           if (!w || !h) {
             return Quoted(shown) +
                    " aceita LARGURAxALTURA em mm, por exemplo "
                    "100x50, não " +
                    Quoted(text);
           }
           o.labels.paper = RollPage(*w, *h);
           return std::string();
         }});

    // How the labels fill the pages. The ranges are the settings' to check,
    // in their words, except for a number too large to hold, which is
    // refused here with the same words and the number as typed.
    r.push_back(
        {"--copies", "N", kLabelGroup, Kind::kOption, "--labels",
         "etiquetas de cada número, uma depois da\n"
         "outra (1; de 1 a " +
             std::to_string(kMaxCopies) + ")",
         [](const std::string& text, const std::string& shown, Options& o) {
           bool fits = true;
           const std::optional<int> copies = ParseCount(text, fits);
           if (!copies) {
             return NotWholeNumber(shown, text);
           }
           if (!fits) {
             return CopiesProblem(text);
           }
           o.labels.placement.copies = *copies;
           return std::string();
         }});
    r.push_back(
        {"--order", "ORDEM", kLabelGroup, Kind::kOption, "--labels",
         "a ordem em que as etiquetas enchem a folha,\n"
         "linha por linha (o padrão), coluna por coluna\n"
         "ou em pilhas para a guilhotina: a pilha de\n"
         "cada lugar, cortada, tem números seguidos\n"
         "e as pilhas se seguem: " +
             WordsText(kOrders, " ou "),
         [](const std::string& text, const std::string& shown, Options& o) {
           const std::optional<FillOrder> order = ParseWord(text, kOrders);
           if (!order) {
             return Quoted(shown) + " aceita " + WordsText(kOrders, " ou ") +
                    ", não " + Quoted(text);
           }
           o.labels.placement.order = *order;
           return std::string();
         }});
    r.push_back(
        {"--rotate", "auto|0|90", kLabelGroup, Kind::kOption, "--labels",
         "o código girado um quarto de volta (90), as\n"
         "barras atravessando uma etiqueta alta, ou não\n"
         "(0); auto (o padrão) gira só o que assim cabe",
         [](const std::string& text, const std::string& shown, Options& o) {
           const std::optional<Rotation> turn = ParseWord(text, kRotations);
           if (!turn) {
             return Quoted(shown) + " aceita auto, 0 ou 90, não " +
                    Quoted(text);
           }
           o.labels.placement.rotation = *turn;
           return std::string();
         }});
    r.push_back(
        {"--skip", "K", kLabelGroup, Kind::kOption, "--labels",
         "deixa vazias as K primeiras etiquetas da\n"
         "primeira folha, já usadas (0; até as\n"
         "etiquetas da folha menos 1)",
         [](const std::string& text, const std::string& shown, Options& o) {
           bool fits = true;
           const std::optional<int> skip = ParseCount(text, fits);
           if (!skip) {
             return NotWholeNumber(shown, text);
           }
           o.labels.placement.skip = *skip;
           if (fits) {
             return std::string();
           }
           // The page's labels are known once the rest is good;
           // until then the first problem is the rest's, as the
           // settings would tell it.
           PlacementOptions rest = o.labels.placement;
           rest.skip = 0;
           std::string problem;
           if (const auto settings = LabelSettings::Make(
                   o.labels.style, o.labels.paper, rest, problem)) {
             return SkipProblem(text, settings->Layout().LabelsPerPage());
           }
           return problem;
         }});
    // Work a guillotine finishes.
    r.push_back(
        {"--stack-sheets", "M", kLabelGroup, Kind::kOption, "--labels",
         "com --order stack: blocos de M folhas, cada\n"
         "um empilhado e cortado sozinho, cada pilha\n"
         "de um bloco um talão (de 1 a " +
             std::to_string(kMaxStackSheets) + ")",
         [](const std::string& text, const std::string& shown, Options& o) {
           bool fits = true;
           const std::optional<int> sheets = ParseCount(text, fits);
           if (!sheets) {
             return NotWholeNumber(shown, text);
           }
           if (!fits || *sheets < 1) {
             return StackSheetsProblem(text);
           }
           o.labels.placement.stackSheets = *sheets;
           return std::string();
         }});
    r.push_back(
        {"--crop-marks", nullptr, kLabelGroup, Kind::kOption, "--labels",
         "marcas de corte em cada borda das etiquetas,\n"
         "nas margens da folha (" +
             MmText(kCropMarkOffsetMm + kMinCropMarkMm) + " mm no mínimo)",
         [](const std::string&, const std::string&, Options& o) {
           o.labels.marks.cropMarks = true;
           return std::string();
         }});
    r.push_back({"--no-slug", nullptr, kLabelGroup, Kind::kOption, "--labels",
                 "sem a identificação na margem de cada folha\n"
                 "(série ou arquivo, \"Folha 12 de 250\", o\n"
                 "primeiro e o último número), que --order\n"
                 "stack põe",
                 [](const std::string&, const std::string&, Options& o) {
                   o.labels.noSlug = true;
                   return std::string();
                 }});
    r.push_back(
        {"--volume-pages", "N", kLabelGroup, Kind::kOption, "--labels",
         "no máximo N páginas por arquivo (de 1 a " +
             std::to_string(kMaxVolumePages) +
             "):\nETIQUETAS-001.pdf, -002.pdf, ...; sem ela,\n"
             "as que os leitores de PDF abrem depressa",
         [](const std::string& text, const std::string& shown, Options& o) {
           bool fits = true;
           const std::optional<int> pages = ParseCount(text, fits);
           if (!pages) {
             return NotWholeNumber(shown, text);
           }
           if (!fits || *pages < 1 ||
               static_cast<std::uint64_t>(*pages) > kMaxVolumePages) {
             return VolumePagesProblem(text);
           }
           o.labels.volumePages = static_cast<std::uint64_t>(*pages);
           return std::string();
         }});
    return r;
  }();
  return rows;
}

// The table as CLI11 reads it: one CLI11 option per row, in the same order.
struct Table {
  CLI::App app{kDescription, "vantrel-seq"};
  std::vector<CLI::Option*> options;  // options[i] is Rows()[i]
  std::vector<std::string> values;    // FIRST LAST, files or logs

  Table() {
    app.formatter(std::make_shared<HelpFormatter>());
    app.footer(kFooter);
    // Unknown options are said by ParseArguments, in the user's words.
    app.allow_extras();
    // An option given twice: the last one counts, as in most tools.
    app.option_defaults()->multi_option_policy(
        CLI::MultiOptionPolicy::TakeLast);
    // A flag is there or not: "--no-digits=0" is refused, not a way back.
    app.option_defaults()->disable_flag_override();
    for (const Row& row : Rows()) {
      CLI::Option* option =
          row.takes == nullptr
              ? app.add_flag(row.names, row.help)
              : app.add_option(row.names, row.help)->option_text(row.takes);
      option->group(row.group);
      options.push_back(option);
    }
    // --sheets takes its words as one argument or as several (the rest
    // come as values).
    Find("--sheets")->expected(0, 1);
    for (std::size_t i = 0; i < options.size(); ++i) {
      const Row& row = Rows()[i];
      for (std::size_t j = 0; j < i; ++j) {
        const Kind other = Rows()[j].kind;
        if ((row.kind == Kind::kMode &&
             (other == Kind::kMode || other == Kind::kPlainOnly)) ||
            (row.kind == Kind::kPlainOnly && other == Kind::kMode)) {
          options[i]->excludes(options[j]);
        }
      }
      // What needs --labels is good with --print too, told after parsing.
      if (row.needs != nullptr && std::string_view(row.needs) != "--labels") {
        options[i]->needs(Find(row.needs));
      }
      if (row.excludes != nullptr) {
        options[i]->excludes(Find(row.excludes));
      }
    }
    app.set_help_flag("-h,--help", "mostra esta ajuda")->group(kMainGroup);
    app.set_version_flag("--version", "vantrel-seq " VANTREL_VERSION,
                         "mostra a versão")
        ->group(kMainGroup);
    // Hidden from the help, whose usage lines name them.
    app.add_option("values", values)->group("");
  }

  CLI::Option* Find(const char* name) { return app.get_option(name); }
};

// How the user wrote an option: the last of its names on the command line,
// else its short name, else its long one.
std::string Shown(const CLI::Option* option,
                  const std::vector<std::string>& args) {
  std::vector<std::string> names;
  for (const std::string& name : option->get_snames()) {
    names.push_back("-" + name);
  }
  for (const std::string& name : option->get_lnames()) {
    names.push_back("--" + name);
  }
  for (auto arg = args.rbegin(); arg != args.rend(); ++arg) {
    if (*arg == "--") {
      continue;
    }
    const std::string typed = arg->substr(0, arg->find('='));
    if (std::find(names.begin(), names.end(), typed) != names.end()) {
      return typed;
    }
  }
  return names.front();
}

// An argument that looks like an option that no one in the table knows.
std::string UnknownOption(const CLI::App& app) {
  for (const std::string& extra : app.remaining()) {
    if (extra != "--") {
      return "opção desconhecida " +
             Quoted(std::string_view(extra).substr(0, extra.find('=')));
    }
  }
  return {};
}

// Two options that exclude each other, or one without the option it needs,
// in the order the user gave them.
std::string TableProblem(const CLI::App& app,
                         const std::vector<std::string>& args) {
  std::vector<const CLI::Option*> given;
  for (const CLI::Option* option : app.parse_order()) {
    if (std::find(given.begin(), given.end(), option) == given.end()) {
      given.push_back(option);
    }
  }
  for (auto a = given.begin(); a != given.end(); ++a) {
    for (auto b = given.begin(); b != a; ++b) {
      const auto& excludes = (*a)->get_excludes();
      if (excludes.find(const_cast<CLI::Option*>(*b)) != excludes.end()) {
        return Quoted(Shown(*b, args)) + " e " + Quoted(Shown(*a, args)) +
               " não podem ser usados juntos";
      }
    }
  }
  for (const CLI::Option* option : given) {
    for (const CLI::Option* needed : option->get_needs()) {
      if (needed->count() == 0) {
        return Quoted(Shown(option, args)) + " só vale com " +
               Quoted(Shown(needed, args));
      }
    }
  }
  return {};
}

// A refusal of CLI11's in the user's words. CLI11 names the option in its
// message ("output: 1 required TEXT missing", "name was given a disallowed
// flag override"); the table knows it by that name.
std::string ParseProblem(const CLI::App& app, const CLI::ParseError& error,
                         const std::vector<std::string>& args) {
  if (std::string unknown = UnknownOption(app); !unknown.empty()) {
    return unknown;
  }
  if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr ||
      dynamic_cast<const CLI::RequiresError*>(&error) != nullptr) {
    if (std::string problem = TableProblem(app, args); !problem.empty()) {
      return problem;
    }
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    const std::string what = error.what();
    const std::string name = what.substr(0, what.find_first_of(": "));
    const CLI::Option* option = nullptr;
    // A flag's name comes without its dashes.
    for (const std::string& form : {name, "--" + name, "-" + name}) {
      if (option == nullptr) {
        option = app.get_option_no_throw(form);
      }
    }
    if (option != nullptr) {
      const std::string shown = Shown(option, args);
      if (option->get_expected_max() == 0) {
        return Quoted(shown) + " não leva valor";
      }
      return "falta o valor de " + Quoted(shown) + " (" +
             option->get_option_text() + ")";
    }
  }
  return "argumentos inválidos";
}

// FIRST and LAST, the first two of the values, into options.
bool ReadRange(const std::vector<std::string>& values, Options& options,
               std::string& problem) {
  if (values.size() < 2) {
    problem = values.empty() ? "faltam PRIMEIRO e ÚLTIMO" : "falta ÚLTIMO";
    return false;
  }
  const auto first = ParseValue(values[0], problem);
  const auto last = first ? ParseValue(values[1], problem) : std::nullopt;
  if (!last) {
    return false;
  }
  options.first = *first;
  options.last = *last;
  // A reversed range has no number: every mode refuses it alike, before a
  // file is opened (an existing one would otherwise be emptied).
  if (options.last < options.first) {
    problem = "ÚLTIMO (" + std::to_string(options.last) +
              ") está abaixo de PRIMEIRO (" + std::to_string(options.first) +
              "): a faixa não tem números, e nada foi escrito";
    return false;
  }
  return true;
}

// What the values mean in the mode the rows chose.
std::optional<Options> ReadValues(const std::vector<std::string>& values,
                                  Options options, std::string& problem) {
  const auto fail = [&](std::string message) {
    problem = std::move(message);
    return std::nullopt;
  };
  const bool series = !options.series.empty();
  const bool writes =
      options.mode == Mode::kSequence || options.mode == Mode::kLabels;
  if (series && !writes && options.mode != Mode::kVerify &&
      options.mode != Mode::kHistory) {
    return fail(
        "'--series' vale só com a sequência, --labels, --verify e --history");
  }
  if (!options.registerPath.empty() && !series &&
      options.mode != Mode::kHistory && options.mode != Mode::kCreateRegister) {
    return fail(
        "'--register' só vale com '--series', '--history' ou "
        "'--create-register'");
  }
  if ((options.next || options.reprint) && !writes) {
    return fail(
        "'--next' e '--reprint' valem só com a sequência e com --labels");
  }
  switch (options.mode) {
    case Mode::kCheck:
      options.checkFiles = values;
      return options;
    case Mode::kHistory:
    case Mode::kCreateRegister:
      if (!values.empty()) {
        return fail("argumento a mais " + Quoted(values[0]));
      }
      return options;
    case Mode::kSheets:
      // The words may come as one argument ("70 x 37") or as several.
      for (const std::string& word : values) {
        options.sheetQuery.append(options.sheetQuery.empty() ? "" : " ")
            .append(word);
      }
      return options;
    case Mode::kVerify:
      if (series) {
        // The series' numbers are the range: every value is a log.
        options.verify.logs = values;
        return options;
      }
      if (!ReadRange(values, options, problem)) {
        return std::nullopt;
      }
      options.verify.logs.assign(values.begin() + 2, values.end());
      return options;
    default:
      break;
  }
  const bool labels = options.mode == Mode::kLabels;
  const bool fromList = labels && !options.labels.from.empty();
  if (fromList && !values.empty()) {
    return fail("'--from' e PRIMEIRO ÚLTIMO não podem ser usados juntos");
  }
  if (fromList && series) {
    return fail(
        "'--series' e '--from' não podem ser usados juntos: dê PRIMEIRO "
        "ÚLTIMO ou --next");
  }
  if (options.next) {
    if (!values.empty()) {
      return fail("'--next' e PRIMEIRO ÚLTIMO não podem ser usados juntos");
    }
    // As many numbers as the register will give: what the label checks
    // below need to know; the register says which.
    options.first = 0;
    options.last = static_cast<std::int32_t>(*options.next - 1);
  } else if (!fromList) {
    if (values.size() > 2) {
      return fail("argumento a mais " + Quoted(values[2]));
    }
    if (!ReadRange(values, options, problem)) {
      return std::nullopt;
    }
  }
  if (!labels) {
    return options;
  }
  if (std::string message = CheckLabelOptions(options.labels, options.series);
      !message.empty()) {
    return fail(std::move(message));
  }
  if (options.labels.svg && !fromList && options.first != options.last) {
    return fail(
        "um arquivo SVG tem uma só etiqueta: PRIMEIRO e ÚLTIMO devem ser "
        "iguais, ou escreva um PDF");
  }
  if (options.labels.svg && options.labels.settings->Placement().Pages(1) > 1) {
    return fail(
        "um arquivo SVG tem uma só página, e as cópias não cabem nela: "
        "escreva um PDF");
  }
  return options;
}

}  // namespace

std::optional<Options> ParseArguments(const std::vector<std::string>& args,
                                      std::string& problem) {
  Table table;
  // CLI11 reads from the back, and leaves there what it has not read.
  std::vector<std::string> unread(args.rbegin(), args.rend());
  try {
    table.app.parse(unread);
  } catch (const CLI::CallForHelp&) {
    Options options;
    options.mode = Mode::kHelp;
    return options;
  } catch (const CLI::CallForVersion&) {
    Options options;
    options.mode = Mode::kVersion;
    return options;
  } catch (const CLI::ParseError& error) {
    problem = ParseProblem(table.app, error, args);
    return std::nullopt;
  }
  if (problem = UnknownOption(table.app); !problem.empty()) {
    return std::nullopt;
  }
  if (table.Find("--labels")->count() == 0 &&
      table.Find("--print")->count() == 0) {
    for (std::size_t i = 0; i < table.options.size(); ++i) {
      const char* needs = Rows()[i].needs;
      if (table.options[i]->count() != 0 && needs != nullptr &&
          std::string_view(needs) == "--labels") {
        problem = Quoted(Shown(table.options[i], args)) +
                  " só vale com '--labels' ou '--print'";
        return std::nullopt;
      }
    }
  }
  Options options;
  for (std::size_t i = 0; i < table.options.size(); ++i) {
    const CLI::Option* option = table.options[i];
    if (option->count() == 0) {
      continue;
    }
    const std::string text =
        option->results().empty() ? std::string() : option->results().back();
    problem = Rows()[i].apply(text, Shown(option, args), options);
    if (!problem.empty()) {
      return std::nullopt;
    }
  }
  return ReadValues(table.values, std::move(options), problem);
}

std::string HelpText() {
  Table table;
  return table.app.help();
}

}  // namespace vantrel::cli
