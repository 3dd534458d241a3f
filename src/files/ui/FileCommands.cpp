/*
 * Connects the main window's file actions and button to one FileDialogController, and acts as the
 * host that the controller and its flow call back to fill the file-name box, select a kind or show
 * the box. The name last chosen lives here in m_chosen and is lent to the controller by reference.
 */
#include "files/ui/FileCommands.h"

#include "files/ui/FileDialogController.h"
#include "files/ui/MessageBoxPrompt.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>

namespace orvante {

FileCommands::FileCommands(const Widgets& widgets, ScoreDocument& document, UserPrompt* prompt,
                           QObject* parent)
    : QObject(parent), m_widgets(widgets) {
    // The controller keeps only a reference to the prompt, so a prompt made here is held in a
    // member. m_ownPrompt and m_chosen are declared before m_dialogs and so are destroyed after
    // it; keep that order.
    if (prompt == nullptr) {
        m_ownPrompt = std::make_unique<MessageBoxPrompt>(widgets.window);
        prompt = m_ownPrompt.get();
    }
    m_dialogs =
        std::make_unique<FileDialogController>(document, *this, *prompt, m_chosen, widgets.window);
    m_dialogs->setStartFolder(widgets.startFolder);

    // The kind options: hidden, a group of their own.
    auto* group = new QButtonGroup(this);
    m_optScore = new QRadioButton(QStringLiteral(".sng"), widgets.editingModule);
    m_optScore->setObjectName(QStringLiteral("OptScore"));
    m_optWav = new QRadioButton(QStringLiteral(".wav"), widgets.editingModule);
    m_optWav->setObjectName(QStringLiteral("OptWav"));
    for (QRadioButton* option : {m_optScore, m_optWav}) {
        // Without a group of their own, the options would be exclusive with other ungrouped radio
        // buttons that have the same parent.
        group->addButton(option);
        option->hide();
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            // When one option replaces the other, both emit toggled; testing on runs selectLock
            // once, for the option that became selected. Selecting the option that is already
            // checked emits nothing.
            if (on && m_widgets.selectLock) {
                m_widgets.selectLock();
            }
        });
    }

    if (widgets.openFile != nullptr) {
        connect(widgets.openFile, &QAction::triggered, this,
                [this] { m_dialogs->ShowOpenDialog(FileDialogController::openFilePattern()); });
    }
    if (widgets.loadFile != nullptr) {
        connect(widgets.loadFile, &QAbstractButton::clicked, this,
                [this] { m_dialogs->ShowOpenDialog(FileDialogController::fileButtonPattern()); });
    }
    if (widgets.saveAs != nullptr) {
        connect(widgets.saveAs, &QAction::triggered, this, [this] { m_dialogs->ShowSaveDialog(); });
    }
}

// Defined here because the header only forward-declares the types held by the unique_ptr members,
// and deleting them needs the full types.
FileCommands::~FileCommands() = default;

void FileCommands::openNamedFile(const QString& path) {
    m_dialogs->OpenNamedFile(path);
}

void FileCommands::restoreFileName(const QString& boxText, const QString& chosenShown,
                                   const QString& chosenReal) {
    // Sets the remembered name and the box directly instead of going through the dialog
    // controller, so no open is started and the kind option is not touched.
    m_chosen.set(chosenShown, chosenReal);
    setFileNameText(boxText);
}

void FileCommands::setFileNameText(const QString& text) {
    if (m_widgets.fileNameBox != nullptr) {
        m_widgets.fileNameBox->setText(text);
    }
}

void FileCommands::selectFileKind(FileKind kind) {
    (kind == FileKind::Score ? m_optScore : m_optWav)->setChecked(true);
}

void FileCommands::showFileNameBox() {
    // The list must not contain null pointers; unlike the file-name box, its entries are not
    // checked.
    for (QWidget* widget : m_widgets.sharingTheBox) {
        widget->hide();
    }
    if (m_widgets.fileNameBox != nullptr) {
        m_widgets.fileNameBox->show();
    }
}

} // namespace orvante
