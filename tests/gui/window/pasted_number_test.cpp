// SPDX-License-Identifier: GPL-3.0-or-later
// What a paste into a number field takes, and what it refuses with a word.
#include <QtTest>

#include "gui/window/pasted_number.h"

// Checks PasteIntoNumber by running one test body over a table of pastes. Each row gives a field's
// text, the stretch to replace and the pasted text, then either the text expected afterwards or a
// fragment of the refusal message. The data slot fills the table before QtTest calls the slot of
// the same name once per row, so the column names and types must agree between the two.
class PastedNumberTest : public QObject {
  Q_OBJECT

 private slots:
  void takesTheDigitsMeant_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("start");
    // Zero means a caret with nothing selected: "19" with start 1, length 0 and a pasted "0" gives
    // "109".
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("result");  // the field after; "" refused
    QTest::addColumn<QString>("why");     // a word the refusal must hold
    const struct {
      const char* name;
      const char* field;
      int start;
      int length;
      const char* pasted;
      const char* result;
      const char* why;
    } rows[] = {
        // Over the whole value, as after the focus selects it.
        {"grouping dots", "1234567", 0, 7, "1.234.567", "1234567", ""},
        {"spaces around", "1234567", 0, 7, " 12 ", "12", ""},
        {"line end of a spreadsheet cell", "5", 0, 1, "42\r\n", "42", ""},
        {"grouping spaces", "5", 0, 1, "999 999 999", "999999999", ""},
        {"no-break space groups", "5", 0, 1, "1\u00A0234", "1234", ""},
        {"plus sign", "5", 0, 1, "+12", "12", ""},
        {"the largest", "5", 0, 1, "999999999", "999999999", ""},
        {"zero", "5", 0, 1, "0", "0", ""},
        {"minus", "1234567", 0, 7, "-5", "", "negativo"},
        {"minus sign U+2212", "1234567", 0, 7, "\u22125", "", "negativo"},
        {"ten digits", "1234567", 0, 7, "9999999999", "", "999999999"},
        {"grouped past the range", "1", 0, 1, "1.000.000.000", "", "999999999"},
        {"decimal comma", "1", 0, 1, "1,5", "", "não é um número inteiro"},
        {"a dot not between groups", "1", 0, 1, "12.34", "",
         "não é um número inteiro"},
        {"group of four", "1", 0, 1, "1234.567", "", "não é um número inteiro"},
        {"letters", "1", 0, 1, "abc", "", "não é um número inteiro"},
        {"nothing to paste", "1", 0, 1, "  ", "", "Não há texto"},
        // Into part of the value: the result counts, not the paste alone.
        {"at the caret", "12", 2, 0, "3.456", "123456", ""},
        {"replacing the middle", "19", 1, 0, "0", "109", ""},
        {"result past the range", "1234567", 7, 0, "890", "", "1234567890"},
        {"leading zeros do not count", "000", 3, 0, "999999999", "000999999999",
         ""},
    };
    // The literals hold no-break spaces, U+2212 and accented letters, so they are decoded as
    // UTF-8; a Latin-1 reading would split each into several characters.
    for (const auto& row : rows) {
      QTest::newRow(row.name)
          << QString::fromUtf8(row.field) << row.start << row.length
          << QString::fromUtf8(row.pasted) << QString::fromUtf8(row.result)
          << QString::fromUtf8(row.why);
    }
  }
  void takesTheDigitsMeant() {
    QFETCH(QString, field);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, pasted);
    QFETCH(QString, result);
    QFETCH(QString, why);
    // The last argument limits the resulting value, not its length: "000" followed by 999999999 is
    // taken with twelve characters, while 1234567 followed by 890 is refused.
    const PasteResult r =
        PasteIntoNumber(field, start, length, pasted, 999999999);
    QCOMPARE(r.text, result);
    // An empty result stands for refusal, so a row cannot expect an accepted paste that leaves the
    // field empty.
    QCOMPARE(r.Taken(), !result.isEmpty());
    if (!why.isEmpty()) {
      QVERIFY2(r.why.contains(why), qPrintable(r.why));
      // Whatever the reason, a refusal must also say that the field kept its value.
      QVERIFY2(r.why.contains(QStringLiteral("ficou como estava")),
               qPrintable(r.why));
    }
  }
};

QTEST_GUILESS_MAIN(PastedNumberTest)
#include "pasted_number_test.moc"
