// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts in the window are Russian under any locale: the standard context menus of
// the log and the edit box, and the standard dialog buttons.
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>
#include <memory>

#include "gui/window/run_window.h"
#include "qt_test_registry.h"
#include "window_test_support.h"

namespace modal::test {
namespace {

// The texts of a standard edit menu, without accelerator marks and shortcuts; separators
// are left out.
QStringList menuTexts(QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        texts << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    }
    return texts;
}

const QStringList kRussianEditMenu{"Отменить действие", "Повторить действие", "Вырезать",
                                   "Копировать",        "Вставить",           "Удалить",
                                   "Выделить всё"};

}  // namespace

class WindowRussianTextsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // The test runs under an English locale: the texts must not follow it.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        if (!LoadRussianQtTexts(translator_)) {
            QSKIP("qtbase_ru.qm is not installed (Debian: qt6-translations-l10n)");
        }
        QApplication::installTranslator(&translator_);
    }

    void logMenuIsRussian() {
        TestWindow made = MakeWindow(MissingParameterFile());
        const std::unique_ptr<QMenu> menu(made.window->logView->createStandardContextMenu());
        QCOMPARE(menuTexts(*menu), kRussianEditMenu);
    }

    void editBoxMenuIsRussian() {
        TestWindow made = MakeWindow(MissingParameterFile());
        const std::unique_ptr<QMenu> menu(made.window->degreeEdit->createStandardContextMenu());
        QCOMPARE(menuTexts(*menu), kRussianEditMenu);
    }

    void dialogButtonsAreRussian() {
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    }

  private:
    QTranslator translator_;
};

}  // namespace modal::test

MODAL_QT_TEST(window_russian_texts_test, modal::test::WindowRussianTextsTest)
#include "window_russian_texts_test.moc"
