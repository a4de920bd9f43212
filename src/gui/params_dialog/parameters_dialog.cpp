// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/params_dialog/parameters_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>
#include <string>

#include "field_checks/parameter_field_checks.h"
#include "gui/placement/screen_placement.h"
#include "gui/texts/parameters_dialog_texts.h"
#include "params/editing/parameter_file_warnings.h"
#include "params/editing/parameter_keys.h"
#include "params/load_parameters.h"
#include "presentation/error_text.h"

namespace modal {
namespace {

QString fromStd(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The default as the field would be typed: the real one with the locale's separator.
QString defaultText(const ParameterKey& key, char separator) {
    if (key.kind == KeyKind::Integer) return QString::number(kDefaultInteger);
    if (key.defaultValue == 0) return QStringLiteral("0");
    return QStringLiteral("0") + QChar(separator) + QStringLiteral("1");
}

// The width at which a line edit shows its placeholder text without eliding it.
int placeholderWidth(const QLineEdit& edit) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    // QLineEdit's own text margins (2 pixels each side) and a space's width to spare.
    const QFontMetrics metrics = edit.fontMetrics();
    const int text = metrics.horizontalAdvance(edit.placeholderText()) + 2 * 2 +
                     metrics.horizontalAdvance(QLatin1Char(' '));
    return edit.style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text, edit.sizeHint().height()),
                           &edit)
        .width();
}

// A Cyrillic "х" or "а" looks like the Latin letter the program's names are spelled with;
// such a name is told apart, or "неизвестный ключ х1" would seem to name x1 itself.
QString nonLatinNote(std::string_view name) {
    const bool nonAscii = std::any_of(name.begin(), name.end(),
                                      [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return nonAscii ? QString::fromUtf8(kNonLatinNameNote) : QString();
}

// Every line in one form, its number first; an unknown key in the words standard error uses
// after its file's path, so that it can be searched for in a batch run's output too.
QString unreadLine(const UnreadEntry& entry) {
    switch (entry.kind) {
        case UnreadEntry::Kind::UnknownKey:
            return QString::fromUtf8(kUnknownKeyLine)
                       .arg(entry.line)
                       .arg(fromStd(entry.key))
                       .arg(fromStd(entry.section)) +
                   nonLatinNote(entry.key);
        case UnreadEntry::Kind::UnknownSection:
            return QString::fromUtf8(kUnknownSectionLine)
                       .arg(entry.line)
                       .arg(fromStd(entry.section)) +
                   nonLatinNote(entry.section);
        case UnreadEntry::Kind::RepeatedKey:
            return QString::fromUtf8(kRepeatedKeyLine)
                .arg(entry.line)
                .arg(fromStd(entry.key))
                .arg(entry.readLine);
    }
    return {};
}

// The fields' area: as large as its contents want, wrapped texts at their full height, and
// scrolled only where the screen is too small for that.
class FieldsScrollArea : public QScrollArea {
  public:
    QSize sizeHint() const override {
        const QSize content = widget() ? widget()->sizeHint() : QSize();
        const int height = heightForWidth(content.width() + frameWidth() * 2);
        return {content.width() + frameWidth() * 2, height};
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        if (!widget()) return 0;
        const int inner = width - frameWidth() * 2;
        const int height = widget()->hasHeightForWidth() ? widget()->heightForWidth(inner) : -1;
        return (height < 0 ? widget()->sizeHint().height() : height) + frameWidth() * 2;
    }
};

ParametersDialog::Seams boxSeams() {
    return {[](QWidget* parent, const QString& question) {
                return QMessageBox::question(parent, QString::fromUtf8(kApplicationTitle),
                                             question) == QMessageBox::Yes;
            },
            [](QWidget* parent, const QString& text) {
                QMessageBox::critical(parent, QString::fromUtf8(kApplicationTitle), text);
            }};
}

}  // namespace

ParametersDialog::ParametersDialog(std::filesystem::path file, char decimalSeparator,
                                   QWidget* parent)
    : QDialog(parent),
      file_(std::move(file)),
      separator_(decimalSeparator),
      opened_(TakeParameterFileSnapshot(file_)),
      document_(opened_.text),
      seams_(boxSeams()) {
    setObjectName(QStringLiteral("ParametersDialog"));
    setWindowTitle(QString::fromUtf8(kEditParametersTitle));
    auto* layout = new QVBoxLayout(this);
    Q_UNUSED(layout);
    buildFields();
    buildFooter();
    checkFields();
    fitToContents();
}

ParametersDialog::~ParametersDialog() = default;

void ParametersDialog::buildFields() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("Fields"));
    auto* sections = new QHBoxLayout(content);
    sections->setContentsMargins(0, 0, 0, 0);
    fieldsArea_ = new FieldsScrollArea;
    fieldsArea_->setFrameShape(QFrame::NoFrame);
    fieldsArea_->setWidgetResizable(true);
    // The dialog is as wide as its fields want: they scroll up and down at most.
    fieldsArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fieldsArea_->setWidget(content);
    static_cast<QVBoxLayout*>(layout())->addWidget(fieldsArea_, 1);
    const std::span<const ParameterKey> keys = ParameterKeys();
    QGridLayout* grid = nullptr;
    std::string_view section;
    int row = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const ParameterKey& key = keys[i];
        if (key.section != section) {
            // Extra height goes under a section's last field, not between its rows.
            if (grid) grid->setRowStretch(row, 1);
            section = key.section;
            auto* box = new QGroupBox(QStringLiteral("[") + fromStd(section) + QStringLiteral("]"));
            grid = new QGridLayout(box);
            grid->setColumnStretch(2, 1);
            // Data and Robust stacked on the left; L1P, alfa and Model on the right.
            if (section == "Data") {
                sections->addLayout(new QVBoxLayout, 1);
                static_cast<QVBoxLayout*>(sections->itemAt(0)->layout())->addWidget(box);
            } else if (section == "Robust") {
                static_cast<QVBoxLayout*>(sections->itemAt(0)->layout())->addWidget(box);
            } else {
                if (sections->count() < 2) sections->addLayout(new QVBoxLayout, 1);
                static_cast<QVBoxLayout*>(sections->itemAt(1)->layout())->addWidget(box);
            }
            row = 0;
        }
        auto* name = new QLabel(fromStd(key.key));
        auto* edit = new QLineEdit;
        edit->setObjectName(fromStd(key.key));
        const std::optional<std::string> value = document_.value(key.section, key.key);
        if (value) edit->setText(QString::fromStdString(*value));
        edit->setPlaceholderText(defaultText(key, separator_) + QStringLiteral(" — ") +
                                 QString::fromUtf8(kDefaultMark));
        // Wide enough for the default's mark to be read whole.
        edit->setMinimumWidth(placeholderWidth(*edit));
        auto* meaning = new QLabel(QString::fromUtf8(kKeyMeanings[i]));
        meaning->setWordWrap(true);
        meaning->setMinimumWidth(260);
        auto* problem = new QLabel;
        problem->setObjectName(fromStd(key.key) + QStringLiteral("Message"));
        problem->setWordWrap(true);
        problem->setStyleSheet(QStringLiteral("color: #c00000"));
        problem->setVisible(false);
        name->setBuddy(edit);
        grid->addWidget(name, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(meaning, row, 2);
        grid->addWidget(problem, row + 1, 1, 1, 2);
        row += 2;
        fields_.push_back(edit);
        messages_.push_back(problem);
        connect(edit, &QLineEdit::textChanged, this, [this] { checkFields(); });
    }
    if (grid) grid->setRowStretch(row, 1);
    static_cast<QVBoxLayout*>(sections->itemAt(0)->layout())->addStretch(1);
    static_cast<QVBoxLayout*>(sections->itemAt(1)->layout())->addStretch(1);
}

void ParametersDialog::buildFooter() {
    auto* main = static_cast<QVBoxLayout*>(layout());
    const std::string absolutePath = std::filesystem::absolute(file_).string();
    const QString path = QString::fromStdString(absolutePath);
    fileLabel_ = new QLabel(QString::fromUtf8(kFileLine) + path +
                            (opened_.exists ? QString() : QString::fromUtf8(kFileMissing)));
    fileLabel_->setObjectName(QStringLiteral("FileLabel"));
    fileLabel_->setWordWrap(true);
    fileLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    main->addWidget(fileLabel_);

    QStringList unread;
    for (const UnreadEntry& entry : document_.unreadEntries()) unread << unreadLine(entry);
    if (opened_.exists && opened_.regular && !HoldsKnownKey(document_)) {
        unread << fromStd(NoKnownKeyWarning(absolutePath));
    }
    unreadLabel_ = new QLabel(unread.isEmpty() ? QString()
                                               : QString::fromUtf8(kUnreadTitle) +
                                                     QStringLiteral("\n") + unread.join('\n'));
    unreadLabel_->setObjectName(QStringLiteral("UnreadLabel"));
    unreadLabel_->setWordWrap(true);
    unreadLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    unreadLabel_->setVisible(!unread.isEmpty());
    main->addWidget(unreadLabel_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    save_ = new QPushButton(QString::fromUtf8(kSaveCaption));
    save_->setObjectName(QStringLiteral("SaveButton"));
    saveAndScan_ = new QPushButton(QString::fromUtf8(kSaveAndScanCaption));
    saveAndScan_->setObjectName(QStringLiteral("SaveAndScanButton"));
    cancel_ = new QPushButton(QString::fromUtf8(kCancelParametersCaption));
    cancel_->setObjectName(QStringLiteral("CancelButton"));
    save_->setDefault(true);
    buttons->addWidget(save_);
    buttons->addWidget(saveAndScan_);
    buttons->addWidget(cancel_);
    main->addLayout(buttons);
    connect(save_, &QPushButton::clicked, this, [this] {
        if (saveFile()) {
            accept();
            emit saved(false);
        }
    });
    connect(saveAndScan_, &QPushButton::clicked, this, [this] {
        if (saveFile()) {
            accept();
            emit saved(true);
        }
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit* ParametersDialog::field(std::string_view key) const {
    const std::span<const ParameterKey> keys = ParameterKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].key == key) return fields_[i];
    }
    return nullptr;
}

QLabel* ParametersDialog::message(std::string_view key) const {
    const std::span<const ParameterKey> keys = ParameterKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].key == key) return messages_[i];
    }
    return nullptr;
}

void ParametersDialog::checkFields() {
    // Each field is checked as the commands will read it once saved: blanks around it and
    // quotes around it go as the file's reading removes them ("20 " is factor 20), and a
    // value the file already quotes is read as typed.
    std::vector<std::string> texts;
    IniDocument saved = document_;
    const std::span<const ParameterKey> keys = ParameterKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string text = fields_[i]->text().toStdString();
        try {
            saved.setValue(keys[i].section, keys[i].key, text);
            text = saved.value(keys[i].section, keys[i].key).value_or(std::string());
        } catch (const std::invalid_argument&) {
            // A line break, which no reading takes for a number: checked as it is.
        }
        texts.push_back(std::move(text));
    }
    const std::vector<std::string> problems = CheckParameterFields(texts, separator_);
    bool valid = true;
    for (std::size_t i = 0; i < messages_.size(); ++i) {
        messages_[i]->setText(QString::fromStdString(problems[i]));
        messages_[i]->setVisible(!problems[i].empty());
        valid = valid && problems[i].empty();
    }
    save_->setEnabled(valid);
    saveAndScan_->setEnabled(valid && !scanRunning_);
    // A message shown or gone changes the fields' height; the dialog follows it. Each group's
    // layout would learn of it only from an event posted for later: settle them now, inner
    // ones first, so that the fit reads today's heights rather than those before the change.
    for (QGroupBox* group : fieldsArea_->widget()->findChildren<QGroupBox*>()) {
        group->layout()->activate();
    }
    fieldsArea_->widget()->layout()->activate();
    fieldsArea_->updateGeometry();
    if (isVisible()) fitToContents();
}

bool ParametersDialog::changedMeanwhile() const {
    try {
        return ParameterFileChangedSince(file_, opened_);
    } catch (const std::exception&) {
        // No longer readable (its permissions changed, say): whatever it holds now is not
        // what the dialog showed, so the user decides.
        return true;
    }
}

void ParametersDialog::setScanRunning(bool running) {
    scanRunning_ = running;
    saveAndScan_->setEnabled(save_->isEnabled() && !scanRunning_);
}

void ParametersDialog::fitToContents() {
    ensurePolished();
    // Shown, the dialog keeps the width the user gave it, and a height the user gave it unless
    // its contents need more.
    int width = isVisible() ? this->width() : sizeHint().width();
    const int needed = heightForWidth(width);
    if (isVisible() && this->height() != fittedHeight_) userHeight_ = this->height();
    int height = isVisible() ? std::max(needed, userHeight_) : needed;
    // The screen's free area bounds it (the frame around it counted); the fields scroll,
    // their scroll bar beside them rather than over their right edge.
    if (const QScreen* shownOn = screen()) {
        const QSize decoration = frameGeometry().size() - geometry().size();
        const QSize room = shownOn->availableGeometry().size() - decoration;
        if (height > room.height()) {
            height = room.height();
            width = std::max(width,
                             sizeHint().width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        }
        width = std::min(width, room.width());
    }
    const QSize wanted = QSize(width, height).expandedTo(minimumSizeHint());
    fittedHeight_ = wanted.height();
    if (wanted == size()) return;
    resize(wanted);
    if (isVisible()) KeepOnScreen(*this);
}

bool ParametersDialog::saveFile() {
    IniDocument edited = document_;
    bool changed = false;
    const std::span<const ParameterKey> keys = ParameterKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string text = fields_[i]->text().toStdString();
        const std::optional<std::string> before = document_.value(keys[i].section, keys[i].key);
        // A field left empty where the file has no key keeps the default without a line.
        if (before ? *before == text : text.empty()) continue;
        try {
            edited.setValue(keys[i].section, keys[i].key, text);
        } catch (const std::invalid_argument&) {
            return false;  // a pasted line break: no file line can hold it
        }
        changed = true;
    }
    if (!changed) return true;
    if (changedMeanwhile() && !seams_.askReplace(this, QString::fromUtf8(kFileChangedQuestion))) {
        return false;
    }
    try {
        WriteParameterFile(file_, edited.text());
    } catch (const ParameterFileWriteError& error) {
        seams_.showError(this, QString::fromStdString(ErrorBoxText(error)));
        return false;
    }
    return true;
}

}  // namespace modal
