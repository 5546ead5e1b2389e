// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <utility>

#include "core/labels/label_placement.h"
#include "core/labels/label_settings.h"
#include "core/labels/label_style.h"
#include "core/labels/paper_choice.h"
#include "core/labels/printer_dots.h"
#include "core/sequence/sequence.h"

namespace vantrel::cli {

namespace {

constexpr const char* kUsage =
    "Uso: vantrel-seq [-o ARQUIVO] PRIMEIRO ÚLTIMO\n"
    "  ou: vantrel-seq --name PRIMEIRO ÚLTIMO\n"
    "  ou: vantrel-seq --check [ARQUIVO...]\n"
    "  ou: vantrel-seq --verify [--missing] PRIMEIRO ÚLTIMO [LOG...]\n"
    "  ou: vantrel-seq --labels ETIQUETAS.pdf [OPÇÕES DAS ETIQUETAS] PRIMEIRO "
    "ÚLTIMO\n"
    "  ou: vantrel-seq --labels ETIQUETAS.pdf [OPÇÕES DAS ETIQUETAS] --from "
    "LISTA\n"
    "  ou: vantrel-seq --sheets [PALAVRA...]\n";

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
    "Códigos de saída: 0 deu certo; 1 uma escrita falhou, --check ou\n"
    "--from achou linhas que não são da sequência, ou --verify achou\n"
    "números faltando, repetidos, fora da faixa ou inválidos, ou --sheets\n"
    "não achou folha; 2 a linha de comando está errada, ou um arquivo não\n"
    "pôde ser lido.";

constexpr const char* kMainGroup = "Opções";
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
        help += "\n\n" + group + ":\n";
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

constexpr const char* kSheetHelp =
    "etiquetas numa folha: a marca e o código de um\n"
    "produto (\"Avery L7160\", \"Zweckform 3474\"; veja\n"
    "--sheets), ou a4:COLxLIN ou carta:COLxLIN (também\n"
    "letter:), a folha dividida por igual, sem margens\n"
    "nem espaços, salvo --margins e --gaps";

// The options as typed, before they mean anything: the table fills these,
// and ToOptions turns them into Options.
struct Typed {
  bool name = false;
  bool check = false;
  bool verify = false;
  bool missing = false;
  bool noDigits = false;
  bool itf14 = false;
  std::string output;
  std::string labels;
  std::string from;
  std::string sheet;
  std::string sheets;
  std::string margins;
  std::string gaps;
  std::string page;
  std::string bearer;
  std::string module;
  std::string ratio;
  std::string height;
  std::string quietZone;
  std::string bearerWidth;
  std::string reduction;
  std::string dpi;
  std::string copies;
  std::string skip;
  std::string order;
  // FIRST LAST, --check's files, or --verify's FIRST LAST LOG...
  std::vector<std::string> values;
};

// The table: every option with its help, what it takes, and which options
// it needs or excludes.
struct Table {
  CLI::App app{kDescription, "vantrel-seq"};
  Typed typed;
  CLI::Option* output = nullptr;
  CLI::Option* name = nullptr;
  CLI::Option* check = nullptr;
  CLI::Option* verify = nullptr;
  CLI::Option* missing = nullptr;
  CLI::Option* labels = nullptr;
  CLI::Option* from = nullptr;
  CLI::Option* sheet = nullptr;
  CLI::Option* sheets = nullptr;
  CLI::Option* margins = nullptr;
  CLI::Option* gaps = nullptr;
  CLI::Option* page = nullptr;
  CLI::Option* bearer = nullptr;
  CLI::Option* module = nullptr;
  CLI::Option* ratio = nullptr;
  CLI::Option* height = nullptr;
  CLI::Option* quietZone = nullptr;
  CLI::Option* bearerWidth = nullptr;
  CLI::Option* reduction = nullptr;
  CLI::Option* dpi = nullptr;
  CLI::Option* noDigits = nullptr;
  CLI::Option* itf14 = nullptr;
  CLI::Option* copies = nullptr;
  CLI::Option* skip = nullptr;
  CLI::Option* order = nullptr;

  Table() {
    app.formatter(std::make_shared<HelpFormatter>());
    app.footer(kFooter);
    // Unknown options are said by ParseArguments, in the user's words.
    app.allow_extras();
    // An option given twice: the last one counts, as in most tools.
    app.option_defaults()->multi_option_policy(
        CLI::MultiOptionPolicy::TakeLast);
    app.option_defaults()->group(kMainGroup);
    // A flag is there or not: "--no-digits=0" is refused, not a way back.
    app.option_defaults()->disable_flag_override();
    Typed& t = typed;
    output = app.add_option("-o,--output", t.output,
                            "escreve em ARQUIVO e não na saída padrão;\n"
                            "um ARQUIVO anterior só é substituído depois\n"
                            "que a sequência inteira foi escrita")
                 ->option_text("ARQUIVO");
    name = app.add_flag("--name", t.name,
                        "mostra o nome de arquivo sugerido\n"
                        "(Dados-PRIMEIRO-a-ÚLTIMO)");
    check = app.add_flag("--check", t.check,
                         "mostra ARQUIVO:LINHA: motivo para cada linha\n"
                         "dos ARQUIVOs (ou da entrada padrão, '-') que\n"
                         "não tem 14 dígitos terminados no seu dígito\n"
                         "verificador; sai com 1 se houver uma, com 2\n"
                         "se um arquivo não puder ser lido. As linhas\n"
                         "terminam em CR LF, LF ou CR sozinho, como na\n"
                         "lista da janela; uma linha vazia é mostrada\n"
                         "(daria uma etiqueta vazia), mas o fim do\n"
                         "arquivo depois da última quebra não é linha");
    verify = app.add_flag("--verify", t.verify,
                          "confere o que o leitor leu (os LOGs, ou a\n"
                          "entrada padrão, '-': um código por linha,\n"
                          "com ou sem o dígito verificador) contra\n"
                          "PRIMEIRO a ÚLTIMO: os números faltando, depois\n"
                          "LOG:LINHA: de cada código repetido, fora da\n"
                          "faixa ou inválido, e o resumo; sai com 0 se\n"
                          "cada número foi lido uma vez só e nada mais,\n"
                          "1 se não, 2 se um LOG não puder ser lido");
    missing = app.add_flag("--missing", t.missing,
                           "com --verify: só as linhas dos números\n"
                           "faltando (CR LF), para reimprimir com\n"
                           "--labels ETIQUETAS.pdf --from -");
    labels = app.add_option("--labels", t.labels,
                            "escreve as etiquetas de PRIMEIRO a ÚLTIMO, ou\n"
                            "de cada linha de LISTA, num PDF: barras e\n"
                            "dígitos só em preto (cinza 0), medidas exatas\n"
                            "a 0,01 mm, sem fontes; num SVG quando o nome\n"
                            "termina em .svg (uma etiqueta só). Uma linha\n"
                            "inválida de LISTA é mostrada como\n"
                            "LISTA:LINHA: motivo, sai com 1 e nada é\n"
                            "escrito no arquivo")
                 ->option_text("ETIQUETAS.pdf");
    from = app.add_option("--from", t.from,
                          "as linhas de LISTA (CR LF, LF ou CR; '-':\n"
                          "entrada padrão) em vez de PRIMEIRO ÚLTIMO")
               ->option_text("LISTA");
    sheets =
        app.add_option("--sheets", t.sheets,
                       "mostra as folhas de produtos que --sheet\n"
                       "aceita (marca, código, papel, etiquetas por\n"
                       "folha, tamanho da etiqueta), só as que têm\n"
                       "cada PALAVRA: \"L7160\", \"avery a4\", \"70 x 37\"")
            ->expected(0, 1)
            ->option_text("[PALAVRA...]");
    // The modes, one at a time.
    sheets->excludes(name)
        ->excludes(output)
        ->excludes(check)
        ->excludes(verify)
        ->excludes(labels);
    check->excludes(name)->excludes(labels)->excludes(output);
    verify->excludes(check)->excludes(name)->excludes(labels)->excludes(output);
    missing->needs(verify);
    labels->excludes(name)->excludes(output);
    name->excludes(output);
    from->needs(labels);

    app.option_defaults()->group(kLabelGroup);
    sheet = app.add_option("--sheet", t.sheet, kSheetHelp)
                ->option_text("PRODUTO|a4:COLxLIN");
    margins = app.add_option("--margins", t.margins,
                             "margens de cima e da esquerda de uma folha\n"
                             "a4: ou carta: (as de baixo e da direita\n"
                             "iguais), com '.' nos decimais: 12.9,7.25;\n"
                             "ou com ';' entre as duas e ',' nos\n"
                             "decimais: 12,9;7,25")
                  ->option_text("CIMA,ESQ");
    gaps = app.add_option("--gaps", t.gaps,
                          "espaços entre colunas e entre linhas de uma\n"
                          "folha a4: ou carta:, escritos como em\n"
                          "--margins: 2.5,0 ou 2,5;0")
               ->option_text("H,V");
    margins->needs(sheet);
    gaps->needs(sheet);
    page = app.add_option("--page", t.page,
                          "uma etiqueta por página de L x A mm (um rolo,\n"
                          "uma impressora de etiquetas); sem --sheet nem\n"
                          "--page: uma etiqueta por página do tamanho do\n"
                          "próprio código")
               ->option_text("LxA");
    sheet->excludes(page);
    module = app.add_option("--module", t.module,
                            "barra e espaço estreitos (0,5; de 0,17 a 2)")
                 ->option_text("MM");
    ratio = app.add_option("--ratio", t.ratio,
                           "razão largo:estreito (2,5; de 2,25 a 3)")
                ->option_text("R");
    height = app.add_option("--height", t.height,
                            "altura das barras (15; de 3 a 300)")
                 ->option_text("MM");
    quietZone = app.add_option("--quiet-zone", t.quietZone,
                               "zona de silêncio em módulos estreitos\n"
                               "(12; de 10 a 50)")
                    ->option_text("N");
    bearer = app.add_option("--bearer", t.bearer,
                            "barras de proteção: none (nenhuma), bars\n"
                            "(em cima e embaixo, o padrão) ou box (caixa)")
                 ->option_text("none|bars|box");
    bearerWidth = app.add_option("--bearer-width", t.bearerWidth,
                                 "espessura das barras de proteção\n"
                                 "(1,5; de 0,2 a 10)")
                      ->option_text("MM");
    reduction = app.add_option("--reduction", t.reduction,
                               "tirado de cada barra pelo ganho de tinta\n"
                               "(0; até metade do módulo)")
                    ->option_text("MM");
    dpi = app.add_option("--dpi", t.dpi,
                         "resolução da impressora térmica ou laser: o\n"
                         "módulo, cada barra e cada espaço em pontos\n"
                         "inteiros dela (de 100 a 2400)")
              ->option_text("N");
    noDigits =
        app.add_flag("--no-digits", t.noDigits, "sem os dígitos sob as barras");
    itf14 = app.add_flag("--itf14", t.itf14,
                         "o padrão ITF-14 da logística (0,5 mm,\n"
                         "31,75 mm, caixa de 4,83 mm); as outras opções\n"
                         "de etiqueta mudam o padrão, em qualquer ordem");
    copies = app.add_option("--copies", t.copies,
                            "etiquetas de cada número, uma depois da\n"
                            "outra (1; de 1 a 1000)")
                 ->option_text("N");
    skip = app.add_option("--skip", t.skip,
                          "deixa vazias as K primeiras etiquetas da\n"
                          "primeira folha, já usadas (0; até as\n"
                          "etiquetas da folha menos 1)")
               ->option_text("K");
    order = app.add_option("--order", t.order,
                           "a ordem em que as etiquetas enchem a folha:\n"
                           "rows (linha por linha, o padrão) ou columns\n"
                           "(coluna por coluna)")
                ->option_text("rows|columns");
    for (CLI::Option* option :
         {sheet, margins, gaps, page, module, ratio, height, quietZone, bearer,
          bearerWidth, reduction, dpi, noDigits, itf14, copies, skip, order}) {
      option->needs(labels);
    }

    app.set_help_flag("-h,--help", "mostra esta ajuda")->group(kMainGroup);
    app.set_version_flag("--version", "vantrel-seq " VANTREL_VERSION,
                         "mostra a versão")
        ->group(kMainGroup);

    // Hidden from the help, whose usage lines name them.
    app.add_option("values", t.values)->group("");
  }
};

// How the user wrote an option: "-o" for -o,--output, else its long name.
std::string Shown(const CLI::Option* option) {
  const auto& shorts = option->get_snames();
  if (!shorts.empty()) {
    return "-" + shorts.front();
  }
  return "--" + option->get_lnames().front();
}

std::string Quoted(std::string_view text) {
  // Appended rather than added up: GCC 12 sees a false overlap in
  // `"'" + std::string(...)` at -O3 and warns.
  std::string quoted(1, '\'');
  quoted.append(text).append(1, '\'');
  return quoted;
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
std::string TableProblem(const CLI::App& app) {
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
        return Quoted(Shown(*b)) + " e " + Quoted(Shown(*a)) +
               " não podem ser usados juntos";
      }
    }
  }
  for (const CLI::Option* option : given) {
    for (const CLI::Option* needed : option->get_needs()) {
      if (needed->count() == 0) {
        return Quoted(Shown(option)) + " só vale com " + Quoted(Shown(needed));
      }
    }
  }
  return {};
}

// What a CLI11 refusal was about, from the arguments it had not read yet
// when it stopped: the argument it stopped at is the one before them.
std::string ParseProblem(const CLI::App& app, const CLI::ParseError& error,
                         const std::vector<std::string>& args,
                         std::size_t unread) {
  if (std::string unknown = UnknownOption(app); !unknown.empty()) {
    return unknown;
  }
  // Checked once every argument is read.
  if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr ||
      dynamic_cast<const CLI::RequiresError*>(&error) != nullptr) {
    if (std::string problem = TableProblem(app); !problem.empty()) {
      return problem;
    }
  } else if (unread < args.size()) {
    const std::string& at = args[args.size() - unread - 1];
    const std::string name = at.substr(0, at.find('='));
    if (const CLI::Option* option = app.get_option_no_throw(name)) {
      if (option->get_expected_max() == 0) {
        return Quoted(name) + " não leva valor";
      }
      return "falta o valor de " + Quoted(name) + " (" +
             option->get_option_text() + ")";
    }
    return "argumento inválido " + Quoted(at);
  }
  return "argumentos inválidos";
}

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

// A plain decimal: digits with at most one '.' or ',' (the decimal mark
// either way), no sign, no exponent.
std::optional<double> ParseDecimal(std::string_view text) {
  std::string plain(text);
  bool mark = false;
  bool digit = false;
  for (char& c : plain) {
    if (c == ',' || c == '.') {
      if (mark) {
        return std::nullopt;
      }
      mark = true;
      c = '.';
    } else if (c >= '0' && c <= '9') {
      digit = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digit) {
    return std::nullopt;
  }
  double value = 0;
  const auto [end, ec] =
      std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (ec != std::errc() || end != plain.data() + plain.size()) {
    return std::nullopt;
  }
  return value;
}

// "AxB" into its two parts.
bool SplitAtX(std::string_view text, std::string_view& a, std::string_view& b) {
  const auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) {
    return false;
  }
  a = text.substr(0, x);
  b = text.substr(x + 1);
  return true;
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

// The labels' style: the preset or the defaults, then every explicit
// option over it, whatever the order they came in.
std::string ReadStyle(const Table& table, LabelStyle& style) {
  const Typed& t = table.typed;
  style = t.itf14 ? Itf14LogisticsStyle() : LabelStyle{};
  const struct {
    const CLI::Option* option;
    const std::string& text;
    double& into;
  } sizes[] = {
      {table.module, t.module, style.moduleMm},
      {table.ratio, t.ratio, style.wideRatio},
      {table.height, t.height, style.barHeightMm},
      {table.quietZone, t.quietZone, style.quietZoneModules},
      {table.bearerWidth, t.bearerWidth, style.bearerMm},
      {table.reduction, t.reduction, style.barReductionMm},
  };
  for (const auto& size : sizes) {
    if (size.option->count() == 0) {
      continue;
    }
    const std::optional<double> value = ParseDecimal(size.text);
    if (!value) {
      return Quoted(Shown(size.option)) + " precisa de um número, não " +
             Quoted(size.text);
    }
    size.into = *value;
  }
  if (table.bearer->count() > 0) {
    if (t.bearer == "none") {
      style.bearer = Bearer::kNone;
    } else if (t.bearer == "bars") {
      style.bearer = Bearer::kTopBottom;
    } else if (t.bearer == "box") {
      style.bearer = Bearer::kBox;
    } else {
      return "'--bearer' aceita none, bars ou box, não " + Quoted(t.bearer);
    }
  }
  if (t.noDigits) {
    style.digits = false;
  }
  if (table.dpi->count() > 0) {
    bool fits = true;
    const std::optional<int> dpi = ParseCount(t.dpi, fits);
    if (!dpi) {
      return Quoted(Shown(table.dpi)) + " precisa de um número inteiro, não " +
             Quoted(t.dpi);
    }
    // 0 stands for no resolution in a style, but typed it is one.
    if (!fits || *dpi == 0) {
      return PrinterDpiProblem(t.dpi);
    }
    style.printerDpi = *dpi;
  }
  return {};
}

// Two decimals: "A,B" with '.' marks, or "A;B" with either mark.
bool ParsePair(std::string_view text, double* into) {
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
  const std::optional<double> a = ParseDecimal(first);
  const std::optional<double> b = ParseDecimal(second);
  if (!a || !b) {
    return false;
  }
  into[0] = *a;
  into[1] = *b;
  return true;
}

// Where the labels go on the paper.
std::string ReadPaper(const Table& table, LabelOptions& labels) {
  const Typed& t = table.typed;
  if (table.sheet->count() > 0) {
    const bool figures = table.margins->count() > 0 || table.gaps->count() > 0;
    // Margins or gaps make the sheet one of the user's figures, even where
    // an earlier version's id stands for a product.
    const std::optional<LabelLayout> even = EvenSheetFromId(t.sheet);
    const std::optional<PaperChoice> sheet =
        figures && even ? CustomSheet(*even) : SheetFromId(t.sheet);
    if (!sheet) {
      return "'--sheet' aceita a marca e o código de uma folha (veja "
             "--sheets), a4:COLUNASxLINHAS ou carta:COLUNASxLINHAS, não " +
             Quoted(t.sheet);
    }
    labels.paper = *sheet;
    if (figures) {
      if (sheet->kind != PaperKind::kCustomSheet) {
        return "'--margins' e '--gaps' valem só para folhas a4: ou carta:, "
               "não para " +
               Quoted(t.sheet);
      }
      double pair[4] = {};
      const struct {
        const CLI::Option* option;
        const std::string& text;
        double* into;
        const char* form;
      } pairs[] = {
          {table.margins, t.margins, pair,
           "CIMA,ESQUERDA em mm, por exemplo 12.9,7.25 ou 12,9;7,25"},
          {table.gaps, t.gaps, pair + 2,
           "COLUNAS,LINHAS em mm, por exemplo 2.5,0 ou 2,5;0"},
      };
      for (const auto& p : pairs) {
        if (p.option->count() > 0 && !ParsePair(p.text, p.into)) {
          return Quoted(Shown(p.option)) + " aceita " + p.form + ", não " +
                 Quoted(p.text);
        }
      }
      labels.paper.figures = WithMarginsAndGaps(sheet->figures, pair[0],
                                                pair[1], pair[2], pair[3]);
    }
  } else if (table.page->count() > 0) {
    std::string_view width;
    std::string_view height;
    std::optional<double> w;
    std::optional<double> h;
    if (SplitAtX(t.page, width, height)) {
      w = ParseDecimal(width);
      h = ParseDecimal(height);
    }
    if (!w || !h) {
      return "'--page' aceita LARGURAxALTURA em mm, por exemplo 100x50, "
             "não " +
             Quoted(t.page);
    }
    labels.paper = RollPage(*w, *h);
  }
  return {};
}

// How the labels fill the pages. The ranges are the settings' to check,
// in their words, except for a number too large to hold, which is refused
// here with the same words and the number as typed.
std::string ReadPlacement(const Table& table, LabelOptions& labels) {
  const Typed& t = table.typed;
  PlacementOptions& placement = labels.placement;
  const auto notNumber = [](const CLI::Option* option,
                            const std::string& text) {
    return Quoted(Shown(option)) + " precisa de um número inteiro, não " +
           Quoted(text);
  };
  bool fits = true;
  if (table.copies->count() > 0) {
    const std::optional<int> copies = ParseCount(t.copies, fits);
    if (!copies) {
      return notNumber(table.copies, t.copies);
    }
    if (!fits) {
      return CopiesProblem(t.copies);
    }
    placement.copies = *copies;
  }
  if (table.order->count() > 0) {
    if (t.order == "rows") {
      placement.order = FillOrder::kRows;
    } else if (t.order == "columns") {
      placement.order = FillOrder::kColumns;
    } else {
      return "'--order' aceita rows ou columns, não " + Quoted(t.order);
    }
  }
  if (table.skip->count() > 0) {
    const std::optional<int> skip = ParseCount(t.skip, fits);
    if (!skip) {
      return notNumber(table.skip, t.skip);
    }
    placement.skip = *skip;
    if (!fits) {
      // The page's labels are known once the rest is good; until then the
      // first problem is the rest's, as the settings would tell it.
      PlacementOptions rest = placement;
      rest.skip = 0;
      std::string problem;
      if (const auto settings =
              LabelSettings::Make(labels.style, labels.paper, rest, problem)) {
        return SkipProblem(t.skip, settings->Layout().LabelsPerPage());
      }
      return problem;
    }
  }
  return {};
}

// The file name of an option, when it has one.
std::string ReadFileName(const CLI::Option* option, const std::string& text,
                         std::string& into) {
  if (option->count() > 0 && text.empty()) {
    return "o nome de arquivo de " + Quoted(Shown(option)) + " está vazio";
  }
  into = text;
  return {};
}

// FIRST and LAST, the first two of the values, into options.
bool ReadRange(const Typed& t, Options& options, std::string& problem) {
  if (t.values.size() < 2) {
    problem = t.values.empty() ? "faltam PRIMEIRO e ÚLTIMO" : "falta ÚLTIMO";
    return false;
  }
  const auto first = ParseValue(t.values[0], problem);
  const auto last = first ? ParseValue(t.values[1], problem) : std::nullopt;
  if (!last) {
    return false;
  }
  options.first = *first;
  options.last = *last;
  return true;
}

// --verify: FIRST LAST, then the logs.
std::optional<Options> ReadVerify(const Typed& t, std::string& problem) {
  Options options;
  if (!ReadRange(t, options, problem)) {
    return std::nullopt;
  }
  if (options.last < options.first) {
    problem = "ÚLTIMO está abaixo de PRIMEIRO: não há números a conferir";
    return std::nullopt;
  }
  options.mode = Mode::kVerify;
  options.verify.missingOnly = t.missing;
  options.verify.logs.assign(t.values.begin() + 2, t.values.end());
  return options;
}

// The mode and its values, once the table has read the arguments.
std::optional<Options> ToOptions(const Table& table, std::string& problem) {
  const Typed& t = table.typed;
  Options options;
  const auto fail = [&](std::string message) {
    problem = std::move(message);
    return std::nullopt;
  };
  if (t.check) {
    options.mode = Mode::kCheck;
    options.checkFiles = t.values;
    return options;
  }
  if (t.verify) {
    return ReadVerify(t, problem);
  }
  if (table.sheets->count() > 0) {
    // The words may come as one argument ("70 x 37") or as several.
    options.mode = Mode::kSheets;
    options.sheetQuery = t.sheets;
    for (const std::string& word : t.values) {
      options.sheetQuery.append(options.sheetQuery.empty() ? "" : " ")
          .append(word);
    }
    return options;
  }
  std::string wrong = ReadFileName(table.output, t.output, options.output);
  if (wrong.empty()) {
    wrong = ReadFileName(table.labels, t.labels, options.labels.output);
  }
  if (wrong.empty()) {
    wrong = ReadFileName(table.from, t.from, options.labels.from);
  }
  if (wrong.empty() && table.labels->count() > 0) {
    wrong = ReadStyle(table, options.labels.style);
    if (wrong.empty()) {
      wrong = ReadPaper(table, options.labels);
    }
    if (wrong.empty()) {
      wrong = ReadPlacement(table, options.labels);
    }
  }
  if (!wrong.empty()) {
    return fail(std::move(wrong));
  }

  const bool labels = table.labels->count() > 0;
  const bool fromList = !options.labels.from.empty();
  if (fromList && !t.values.empty()) {
    return fail("'--from' e PRIMEIRO ÚLTIMO não podem ser usados juntos");
  }
  if (!fromList) {
    if (t.values.size() > 2) {
      return fail("argumento a mais " + Quoted(t.values[2]));
    }
    if (!ReadRange(t, options, problem)) {
      return std::nullopt;
    }
  }
  // A reversed range has no number: every mode refuses it alike, before a
  // file is opened (an existing one would otherwise be emptied).
  if (!fromList && options.last < options.first) {
    return fail("ÚLTIMO (" + std::to_string(options.last) +
                ") está abaixo de PRIMEIRO (" + std::to_string(options.first) +
                "): a faixa não tem números, e nada foi escrito");
  }
  options.mode = labels   ? Mode::kLabels
                 : t.name ? Mode::kName
                          : Mode::kSequence;
  if (!labels) {
    return options;
  }
  if (std::string message = CheckLabelOptions(options.labels);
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
    problem = ParseProblem(table.app, error, args, unread.size());
    return std::nullopt;
  }
  if (problem = UnknownOption(table.app); !problem.empty()) {
    return std::nullopt;
  }
  return ToOptions(table, problem);
}

std::string HelpText() {
  Table table;
  return table.app.help();
}

}  // namespace vantrel::cli
