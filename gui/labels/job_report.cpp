// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/labels/job_report.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>
#include <memory>
#include <utility>

void TOpenFolder::Open(const QString& folder) {
  if (const Answer answer = TakeNextAnswer()) {
    answer(folder);
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

namespace {

// Runs work on a thread of its own and done(result) back on receiver's,
// unless receiver is gone by then. Nothing work throws leaves the thread.
template <typename Result>
void OffThread(QObject* receiver, std::function<Result()> work,
               std::function<void(const Result&)> done,
               std::function<Result(const QString&)> failed) {
  auto result = std::make_shared<Result>();
  QThread* thread = QThread::create([work = std::move(work), failed, result] {
    try {
      *result = work();
    } catch (const std::exception& e) {
      *result = failed(QString::fromLocal8Bit(e.what()));
    } catch (...) {
      *result = failed(QString());
    }
  });
  QObject::connect(thread, &QThread::finished, receiver,
                   [done = std::move(done), result] { done(*result); });
  QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start();
}

}  // namespace

TJobReport::TJobReport(QWidget* parent)
    : QDialog(parent), sent_(new QLabel(this)), state_(new QLabel(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  // The operator goes on working in the main window, keys and all.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setModal(false);
  sent_->setObjectName(QStringLiteral("sent"));
  sent_->setWordWrap(true);
  sent_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  state_->setObjectName(QStringLiteral("state"));
  state_->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(sent_);
  layout->addWidget(state_);
  timer_.setInterval(kPollMs);
  connect(&timer_, &QTimer::timeout, this, &TJobReport::Poll);
}

TJobReport* TJobReport::ShowPrint(QWidget* parent, const QString& sent,
                                  std::optional<Follow> follow,
                                  const QString& untold) {
  auto* report = new TJobReport(parent);
  report->setWindowTitle(QStringLiteral("Impressão"));
  report->sent_->setText(sent);
  auto* buttons = new QDialogButtonBox(report);
  if (follow) {
    report->follow_ = std::move(follow);
    report->state_->setText(QStringLiteral("Perguntando à impressora..."));
    report->cancel_ = buttons->addButton(QStringLiteral("&Cancelar impressão"),
                                         QDialogButtonBox::ActionRole);
    report->cancel_->setObjectName(QStringLiteral("cancelPrint"));
    connect(report->cancel_, &QPushButton::clicked, report,
            &TJobReport::Cancel);
  } else {
    report->state_->setText(untold);
    report->finished_ = true;
  }
  QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
  close->setText(QStringLiteral("Fechar"));
  connect(buttons, &QDialogButtonBox::rejected, report, &QDialog::close);
  report->layout()->addWidget(buttons);
  report->show();
  if (report->follow_) {
    report->Poll();
    report->timer_.start();
  }
  return report;
}

TJobReport* TJobReport::ShowFile(QWidget* parent, const QString& written,
                                 const QString& fileName) {
  auto* report = new TJobReport(parent);
  report->setWindowTitle(QStringLiteral("Etiquetas gravadas"));
  report->sent_->setText(written);
  report->state_->hide();
  report->finished_ = true;
  auto* buttons = new QDialogButtonBox(report);
  QPushButton* open = buttons->addButton(QStringLiteral("&Abrir pasta"),
                                         QDialogButtonBox::ActionRole);
  open->setObjectName(QStringLiteral("openFolder"));
  const QString folder = QFileInfo(fileName).absolutePath();
  connect(open, &QPushButton::clicked, report,
          [folder] { TOpenFolder::Open(QDir::toNativeSeparators(folder)); });
  QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
  close->setText(QStringLiteral("Fechar"));
  connect(buttons, &QDialogButtonBox::rejected, report, &QDialog::close);
  report->layout()->addWidget(buttons);
  report->show();
  return report;
}

QString TJobReport::SentText() const { return sent_->text(); }

QString TJobReport::StateText() const { return state_->text(); }

void TJobReport::Poll() {
  if (asking_ || finished_ || !follow_) {
    return;
  }
  asking_ = true;
  OffThread<JobState>(
      this, follow_->query,
      [this](const JobState& state) {
        asking_ = false;
        Show(state);
      },
      [](const QString& why) {
        return JobState{QStringLiteral("O estado da impressão não pôde ser "
                                       "lido: %1")
                            .arg(why),
                        false};
      });
}

void TJobReport::Cancel() {
  if (!follow_ || finished_) {
    return;
  }
  cancel_->setEnabled(false);
  state_->setText(QStringLiteral("Cancelando..."));
  OffThread<QString>(
      this, follow_->cancel,
      [this](const QString& problem) {
        if (!problem.isEmpty()) {
          state_->setText(
              QStringLiteral("A impressão não pôde ser cancelada: %1")
                  .arg(problem));
          cancel_->setEnabled(!finished_);
        }
        Poll();
      },
      [](const QString& why) {
        return why.isEmpty() ? QStringLiteral("?") : why;
      });
}

void TJobReport::Show(const JobState& state) {
  if (finished_) {
    return;
  }
  state_->setText(state.text);
  if (state.finished) {
    finished_ = true;
    timer_.stop();
    if (cancel_) {
      cancel_->setEnabled(false);
    }
  }
}
