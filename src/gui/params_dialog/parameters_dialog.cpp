// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/params_dialog/parameters_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>
#include <string>

#include "field_checks/parameter_field_checks.h"
#include "gui/texts/parameters_dialog_texts.h"
#include "params/editing/parameter_file_warnings.h"
#include "params/editing/parameter_keys.h"
#include "params/load_parameters.h"
#include "synthesis/error_text.h"

namespace modal {
namespace {

QString fromStd(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The default as the field would be typed: the real one with the locale's separator.
QString defaultText(const ParameterKey& key, char separator) {
    if (key.kind == KeyKind::Integer) return QString::number(kDefaultInteger);
    return QStringLiteral("0") + QChar(separator) + QStringLiteral("1");
}

QString unreadLine(const UnreadEntry& entry) {
    switch (entry.kind) {
        case UnreadEntry::Kind::UnknownKey:
            return QString::fromUtf8(kUnknownKeyLine)
                .arg(entry.line)
                .arg(fromStd(entry.key), fromStd(entry.section));
        case UnreadEntry::Kind::UnknownSection:
            return QString::fromUtf8(kUnknownSectionLine)
                .arg(entry.line)
                .arg(fromStd(entry.section));
        case UnreadEntry::Kind::RepeatedKey:
            return QString::fromUtf8(kRepeatedKeyLine)
                .arg(entry.line)
                .arg(fromStd(entry.key))
                .arg(entry.readLine);
    }
    return {};
}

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
}

ParametersDialog::~ParametersDialog() = default;

void ParametersDialog::buildFields() {
    auto* sections = new QHBoxLayout;
    static_cast<QVBoxLayout*>(layout())->addLayout(sections);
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
            // Data on the left; L1P, alfa and Model stacked on the right.
            if (section == "Data") {
                sections->addWidget(box, 1);
            } else {
                if (sections->count() < 2) sections->addLayout(new QVBoxLayout, 1);
                static_cast<QVBoxLayout*>(sections->itemAt(1)->layout())->addWidget(box);
            }
            row = 0;
        }
        auto* name = new QLabel(fromStd(key.key));
        auto* edit = new QLineEdit;
        edit->setObjectName(fromStd(key.key));
        edit->setMinimumWidth(90);
        const std::optional<std::string> value = document_.value(key.section, key.key);
        if (value) edit->setText(QString::fromStdString(*value));
        edit->setPlaceholderText(defaultText(key, separator_) + QStringLiteral(" — ") +
                                 QString::fromUtf8(kDefaultMark));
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
    static_cast<QVBoxLayout*>(sections->itemAt(1)->layout())->addStretch(1);
}

void ParametersDialog::buildFooter() {
    auto* main = static_cast<QVBoxLayout*>(layout());
    QString path = QString::fromStdString(std::filesystem::absolute(file_).string());
    fileLabel_ = new QLabel(QString::fromUtf8(kFileLine) + path +
                            (opened_.exists ? QString() : QString::fromUtf8(kFileMissing)));
    fileLabel_->setObjectName(QStringLiteral("FileLabel"));
    fileLabel_->setWordWrap(true);
    fileLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    main->addWidget(fileLabel_);

    QStringList unread;
    for (const UnreadEntry& entry : document_.unreadEntries()) unread << unreadLine(entry);
    if (opened_.exists && opened_.regular && !HoldsKnownKey(document_)) {
        unread << QString::fromUtf8(kNoKnownKeyLine);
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
    std::vector<std::string> texts;
    for (const QLineEdit* edit : fields_) texts.push_back(edit->text().toStdString());
    const std::vector<std::string> problems = CheckParameterFields(texts, separator_);
    bool valid = true;
    for (std::size_t i = 0; i < messages_.size(); ++i) {
        messages_[i]->setText(QString::fromStdString(problems[i]));
        messages_[i]->setVisible(!problems[i].empty());
        valid = valid && problems[i].empty();
    }
    save_->setEnabled(valid);
    saveAndScan_->setEnabled(valid);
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
    if (ParameterFileChangedSince(file_, opened_) &&
        !seams_.askReplace(this, QString::fromUtf8(kFileChangedQuestion))) {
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
