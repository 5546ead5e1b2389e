// Vantrel I2of5 - the main window and start-up.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "widgets.h"

class QApplication;

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);

  // Owned by the window through Qt's parent chain; declared in the order
  // the window was designed.
  TMemo* Memo1;
  TUpDown* JvUpDown1;
  TEdit* Edit1;
  TUpDown* JvUpDown2;
  TEdit* Edit2;
  QPushButton* BitBtn1;
  TSaveDialog* JvSaveDialog1;
  QPushButton* Button1;
  QFrame* bvl1;
  QFrame* pnl1;
  QLabel* img1;
  QLabel* lbl2;
  QLabel* Label4;

 public slots:
  void Button1Click();
  void FormCreate();
  void BitBtn1Click();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void LayOut();
};

// The program's icon; null where no icon was built in.
QIcon ProgramIcon();

// Everything start-up does to the application before the window is made:
// name and title, Portuguese translations for Qt's dialogs and the editor's
// menu, stand-in faces for the window's fonts.
void SetUpApplication(QApplication& app);

// The program: set-up, Form1, FormCreate, the message loop.
int RunVantrel(int& argc, char** argv);
