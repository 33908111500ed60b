/*
 * Qt dialogs for keeping flash-card dictionaries: editing one word pair, browsing and changing a
 * dictionary's pairs, creating a dictionary, managing the dictionary list with its block-size and
 * word-order settings, and choosing the interface language, plus the related-software, about and
 * help windows. Pair text is stored as bytes in each language's code page and is converted to and
 * from Qt strings on every display and save. DictionariesDialog opens CreateDialog and
 * WordPairListDialog, which in turn opens WordPairDialog. Each list refills itself through
 * fill(select) after a change and clamps the selection into range. Widgets get object names, and
 * some buttons are later found again by those names.
 */
#include "dialogs.h"

#include "ui_support.h"

#include "common/codepage.h"
#include "common/flashcard/language.h"
#include "common/flashcard/part_of_speech.h"
#include "common/product_id.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace recallo::app {

namespace fc = orvida::flashcard;
namespace cp = orvida::codepage;

namespace {

// The most characters, as typed, that each pair field accepts.
constexpr int kMaxPairText = 49;

QPushButton* makeListButton(QLayout* layout, const char* key, const char* name, QWidget* parent)
{
    // Parenting to the dialog gives Qt ownership; the object name is what
    // DictionariesDialog::button looks up later.
    auto* button = new QPushButton(T(key), parent);
    button->setObjectName(QString::fromLatin1(name));
    layout->addWidget(button);
    return button;
}

QDialogButtonBox* okCancel(QDialog* dialog, const char* okKey, const char* cancelKey)
{
    auto* box = new QDialogButtonBox(dialog);
    auto* ok = box->addButton(T(okKey), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    // Made the default button so that Enter accepts.
    ok->setDefault(true);
    auto* cancel = box->addButton(T(cancelKey), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    // The connection goes to the virtual QDialog::accept, so a subclass's accept override runs and
    // its checks can keep the dialog open.
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

void tell(const char* key, const char* captionKey = "Recallo") { prompts().message(ss(T(key)), ss(T(captionKey))); }

// Stored bytes go from the language's code page to UTF-16 and then to UTF-8, which qs turns into a
// QString.
QString fromBytes(const std::string& bytes, uint16_t language)
{
    return qs(cp::utf16ToUtf8(cp::toUtf16(bytes, fc::languageCodePage(language))));
}

QString languageTitle(uint16_t language) { return T(std::string(fc::languageName(language))); }

} // namespace

// ---- Word pair ----

WordPairDialog::WordPairDialog(bool editing, uint16_t language1, uint16_t language2, const CWordPair* pair,
                               QWidget* parent)
    : QDialog(parent), m_language1(language1), m_language2(language2)
{
    setObjectName(QStringLiteral("wordPairDialog"));
    setWindowTitle(T(editing ? "Edit word" : "Add word"));
    auto* form = new QFormLayout;
    // Rows 0 and 1 are in the first language and rows 2 and 3 in the second; the prefill below and
    // accept rely on this order.
    const char* labels[4] = {"Word:", "Comment:", "Translation:", "Comment:"};
    const char* names[4] = {"word", "comment1", "translation", "comment2"};
    for (int i = 0; i < 4; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(names[i]));
        edit->setMaxLength(kMaxPairText);
        edit->setMinimumWidth(300);
        const uint16_t language = i < 2 ? language1 : language2;
        edit->setFont(styleFont(WordLists, language));
        if (pair) {
            const std::string* texts[4] = {&pair->word, &pair->comment1, &pair->translation, &pair->comment2};
            edit->setText(fromBytes(*texts[i], language));
        }
        form->addRow(T(labels[i]), edit);
        m_fields[static_cast<size_t>(i)] = edit;
    }
    m_pos = new QComboBox(this);
    m_pos->setObjectName(QStringLiteral("partOfSpeech"));
    // Items are added in code order, so an item's index equals its part-of-speech code, and the
    // next line uses the code as an index.
    for (uint8_t c = 0; c < fc::kPartOfSpeechCount; ++c) m_pos->addItem(T(fc::partOfSpeechName(c)), int(c));
    // With no pair, or with a stored code beyond the known range, the noun entry is selected.
    m_pos->setCurrentIndex(pair && pair->partOfSpeech < fc::kPartOfSpeechCount ? pair->partOfSpeech : fc::kPartOfSpeechNoun);
    form->addRow(T("Part of Speech:"), m_pos);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancel(this, "OK_D2", "Cancel_D2"));
}

void WordPairDialog::accept()
{
    // All four fields are converted before the required ones are checked, so a character the code
    // page cannot hold is reported first; m_pair is written only after every check passes, so a
    // rejected attempt leaves it unchanged.
    std::array<std::string, 4> bytes;
    for (int i = 0; i < 4; ++i) {
        // Trimming makes a field holding only spaces count as empty.
        const QString text = m_fields[static_cast<size_t>(i)]->text().trimmed();
        bool lossy = false;
        bytes[static_cast<size_t>(i)] = cp::fromUtf16(text.toStdU16String(),
                                                      fc::languageCodePage(i < 2 ? m_language1 : m_language2), &lossy);
        // Focus moves to the first field that cannot be encoded, and the dialog stays open.
        if (lossy) {
            tell("Some characters cannot be written in this dictionary's languages.");
            m_fields[static_cast<size_t>(i)]->setFocus();
            return;
        }
    }
    // Word and translation are required; both comments may be empty.
    if (bytes[0].empty() || bytes[2].empty()) {
        tell("You should fill in both Word and Translation!");
        return;
    }
    m_pair.word = bytes[0];
    m_pair.comment1 = bytes[1];
    m_pair.translation = bytes[2];
    m_pair.comment2 = bytes[3];
    // Read from the item data rather than the index, though the two match.
    m_pair.partOfSpeech = static_cast<uint8_t>(m_pos->currentData().toInt());
    QDialog::accept();
}

// ---- Word-pair list ----

WordPairListDialog::WordPairListDialog(CDictFile& dictionary, QWidget* parent) : QDialog(parent), m_dict(dictionary)
{
    setObjectName(QStringLiteral("wordPairListDialog"));
    setWindowTitle(T("Edit_D5"));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(T("Name:_D5") + QStringLiteral(" ") + qs(dictionary.displayName()), this);
    layout->addWidget(name);
    auto* row = new QHBoxLayout;
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("pairs"));
    m_list->setColumnCount(2);
    // One column per language, headed by the dictionary's two language names.
    m_list->setHeaderLabels({languageTitle(dictionary.language1()), languageTitle(dictionary.language2())});
    m_list->setRootIsDecorated(false);
    m_list->setFont(uiFont(WordLists));
    m_list->header()->setSectionResizeMode(QHeaderView::Stretch);
    m_list->setMinimumSize(420, 300);
    row->addWidget(m_list, 1);
    auto* buttons = new QVBoxLayout;
    m_add = makeListButton(buttons, "Add..._D5", "add", this);
    m_edit = makeListButton(buttons, "Edit..._D5", "edit", this);
    m_delete = makeListButton(buttons, "Delete_D5", "delete", this);
    buttons->addStretch(1);
    auto* close = makeListButton(buttons, "Close_D5", "close", this);
    row->addLayout(buttons);
    layout->addLayout(row);
    connect(m_add, &QPushButton::clicked, this, &WordPairListDialog::addPair);
    connect(m_edit, &QPushButton::clicked, this, &WordPairListDialog::editPair);
    connect(m_delete, &QPushButton::clicked, this, &WordPairListDialog::deletePair);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // A double-click goes through the same path as the Edit button.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &WordPairListDialog::editPair);
    fill(0);
}

void WordPairListDialog::fill(int select)
{
    m_list->clear();
    // An entry that fails to load still gets an empty row, so row numbers keep matching entry
    // indexes, which editPair and deletePair pass back to the dictionary.
    for (int i = 0; i < m_dict.entryCount(); ++i) {
        const auto pair = m_dict.entry(i);
        auto* item = new QTreeWidgetItem(m_list);
        if (pair) {
            item->setText(0, fromBytes(pair->word, m_dict.language1()));
            item->setText(1, fromBytes(pair->translation, m_dict.language2()));
            item->setFont(0, styleFont(WordLists, m_dict.language1()));
            item->setFont(1, styleFont(WordLists, m_dict.language2()));
        }
    }
    if (m_list->topLevelItemCount() > 0) {
        // select is clamped into range: after the last of five rows is deleted, fill(4) selects
        // row 3; an empty list gets no selection.
        m_list->setCurrentItem(m_list->topLevelItem(std::clamp(select, 0, m_list->topLevelItemCount() - 1)));
    }
    updateButtons();
}

void WordPairListDialog::updateButtons()
{
    // Add always stays enabled, while edit and delete need at least one entry.
    const bool any = m_dict.entryCount() > 0;
    m_edit->setEnabled(any);
    m_delete->setEnabled(any);
}

void WordPairListDialog::addPair()
{
    WordPairDialog dialog(false, m_dict.language1(), m_dict.language2(), nullptr, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // On failure the message is shown and the list is left as it was; only a successful add
    // refills it.
    if (m_dict.addEntry(dialog.pair()) != EditStatus::Ok) {
        tell("Can not add a word into a dictionary");
        return;
    }
    fill(m_dict.entryCount() - 1);
}

void WordPairListDialog::editPair()
{
    // indexOfTopLevelItem gives -1 when no item is current.
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (row < 0) return;
    // The pair is loaded again from the dictionary rather than taken from the list text, so all
    // four fields and the part of speech can be prefilled.
    const auto pair = m_dict.entry(row);
    if (!pair) {
        tell("Error while loading dictionary record");
        return;
    }
    // The pointer refers to the loaded value, which lives until this function returns and so
    // outlasts the modal exec.
    WordPairDialog dialog(true, m_dict.language1(), m_dict.language2(), &*pair, this);
    if (dialog.exec() != QDialog::Accepted) return;
    if (m_dict.replaceEntry(row, dialog.pair()) != EditStatus::Ok) {
        prompts().message("Not Edit", "");
        return;
    }
    // Refilling at the same row keeps the edited pair selected.
    fill(row);
}

void WordPairListDialog::deletePair()
{
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (row < 0) return;
    if (!prompts().askYesNo(ss(T("Are you sure that you want\n to delete this word pair?")), ss(T("Recallo")))) return;
    if (m_dict.deleteEntry(row) != EditStatus::Ok) {
        prompts().message("Not Edit", "");
        return;
    }
    // The selection stays at the same position, which now holds the next pair, or moves to the new
    // last row if the last one was deleted.
    fill(row);
}

// ---- Create ----

CreateDialog::CreateDialog(CDictList& list, QWidget* parent) : QDialog(parent), m_list(list)
{
    setObjectName(QStringLiteral("createDialog"));
    setWindowTitle(T("Create_D4"));
    auto* form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setMaxLength(static_cast<int>(fc::kMaxNameBytes));
    form->addRow(T("Name:_D4"), m_name);
    std::vector<const fc::Language*> offered;
    for (const fc::Language& l : fc::offeredLanguages()) offered.push_back(&l);
    // Both boxes share one order sorted by name, and each item's data is the language id passed to
    // create.
    std::sort(offered.begin(), offered.end(), [](auto* a, auto* b) { return a->name < b->name; });
    m_source = new QComboBox(this);
    m_source->setObjectName(QStringLiteral("source"));
    m_target = new QComboBox(this);
    m_target->setObjectName(QStringLiteral("target"));
    for (const fc::Language* l : offered) {
        m_source->addItem(qs(std::string(l->name)), int(l->id));
        m_target->addItem(qs(std::string(l->name)), int(l->id));
    }
    // findData returns -1 for an id that is not offered, which leaves the box with no selection.
    m_source->setCurrentIndex(m_source->findData(9));
    m_target->setCurrentIndex(m_target->findData(25));
    form->addRow(T("Source:_D4"), m_source);
    form->addRow(T("Target:_D4"), m_target);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancel(this, "OK_D4", "Cancel_D4"));
}

void CreateDialog::accept()
{
    const auto l1 = static_cast<uint16_t>(m_source->currentData().toInt());
    const auto l2 = static_cast<uint16_t>(m_target->currentData().toInt());
    // m_created receives the new dictionary's index, which is read later through createdIndex;
    // only Ok closes the dialog, and every failure shows its message and leaves the form open for
    // correction.
    switch (m_list.create(ss(m_name->text()), l1, l2, &m_created)) {
    case CreateResult::Ok: QDialog::accept(); return;
    case CreateResult::EmptyName: tell("Please enter a dictionary name"); return;
    case CreateResult::InvalidName: tell("Invalid dictionary name"); return;
    case CreateResult::FileExists: tell("File with same name already exists"); return;
    case CreateResult::CannotCreate: tell("Cannot create file"); return;
    case CreateResult::DuplicateInList: tell("Dictionary with this name already exists in list!"); return;
    }
}

// ---- Dictionaries ----

DictionariesDialog::DictionariesDialog(CDictList& list, QWidget* parent) : QDialog(parent), m_list(list)
{
    setObjectName(QStringLiteral("dictionariesDialog"));
    setWindowTitle(T("Dictionaries_D13"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(T("Dictionaries:_D13"), this));
    auto* listRow = new QHBoxLayout;
    m_dicts = new QListWidget(this);
    m_dicts->setObjectName(QStringLiteral("dictionaries"));
    m_dicts->setMinimumSize(360, 220);
    listRow->addWidget(m_dicts, 1);
    auto* buttons = new QVBoxLayout;
    auto* add = makeListButton(buttons, "Add..._D13", "add", this);
    auto* remove = makeListButton(buttons, "Delete_D13", "delete", this);
    auto* info = makeListButton(buttons, "Info_D13", "info", this);
    auto* create = makeListButton(buttons, "Create..._D13", "create", this);
    auto* edit = makeListButton(buttons, "Edit..._D13", "edit", this);
    buttons->addStretch(1);
    listRow->addLayout(buttons);
    layout->addLayout(listRow);
    auto* settings = new QFormLayout;
    m_blockSize = new QSpinBox(this);
    m_blockSize->setObjectName(QStringLiteral("blockSize"));
    // Wider than the valid range so a wrong number gets its message instead of being clamped.
    m_blockSize->setRange(0, 1000);
    m_blockSize->setValue(list.blockSize());
    settings->addRow(T("Number words in block:"), m_blockSize);
    m_random = new QCheckBox(T("Random order of words"), this);
    m_random->setObjectName(QStringLiteral("randomOrder"));
    m_random->setChecked(list.randomOrder());
    settings->addRow(m_random);
    layout->addLayout(settings);
    layout->addWidget(okCancel(this, "OK_D13", "Cancel_D13"));

    // Keeps the delete, info and edit buttons in step with the selected row.
    connect(m_dicts, &QListWidget::currentRowChanged, this, &DictionariesDialog::updateButtons);
    connect(add, &QPushButton::clicked, this, &DictionariesDialog::addFile);
    connect(remove, &QPushButton::clicked, this, [this] {
        const int row = m_dicts->currentRow();
        // The dictionary currently in use cannot be removed, which matches the disabled Delete
        // button.
        if (row < 0 || row == m_list.currentIndex()) return;
        if (!prompts().askYesNo(ss(T("Are you sure that you want delete this dictionary?")), ss(T("Recallo")))) return;
        if (m_list.remove(row)) {
            // Set only when the removal succeeds; it marks that the list itself changed.
            m_listChanged = true;
            fill(row);
        }
    });
    connect(info, &QPushButton::clicked, this, [this] {
        const int row = m_dicts->currentRow();
        if (row >= 0) prompts().message(m_list.infoText(row), ss(T("Info_D13")));
    });
    connect(create, &QPushButton::clicked, this, [this] {
        CreateDialog dialog(m_list, this);
        if (dialog.exec() == QDialog::Accepted) {
            m_listChanged = true;
            // Selects the dictionary that was just created.
            fill(dialog.createdIndex());
        }
    });
    connect(edit, &QPushButton::clicked, this, [this] {
        const int row = m_dicts->currentRow();
        if (row < 0) return;
        CDictFile& dict = m_list.at(row);
        // The same condition that enables the Edit button.
        if (!dict.isOpen() || dict.isDamaged() || !dict.isEditable()) return;
        WordPairListDialog dialog(dict, this);
        dialog.exec();
        // Set whatever the list dialog returns, because its add, edit and delete actions change
        // the dictionary at once.
        if (row == m_list.currentIndex()) m_currentEdited = true;
        fill(row);
    });
    // A negative current index falls back to the first row.
    fill(std::max(0, list.currentIndex()));
}

QPushButton* DictionariesDialog::button(const char* name) const
{
    // Returns null if no child has that name, so the names used here must match the ones given in
    // the constructor.
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

void DictionariesDialog::fill(int select)
{
    m_dicts->clear();
    for (int i = 0; i < m_list.size(); ++i) m_dicts->addItem(qs(m_list.at(i).displayName()));
    // Clamped as in WordPairListDialog::fill; with no dictionaries no row is selected, and
    // updateButtons then disables delete, info and edit.
    if (m_list.size() > 0) m_dicts->setCurrentRow(std::clamp(select, 0, m_list.size() - 1));
    updateButtons();
}

void DictionariesDialog::updateButtons()
{
    const int row = m_dicts->currentRow();
    const bool valid = row >= 0 && row < m_list.size();
    button("delete")->setEnabled(valid && row != m_list.currentIndex());
    button("info")->setEnabled(valid);
    const bool editable = valid && m_list.at(row).isOpen() && !m_list.at(row).isDamaged() && m_list.at(row).isEditable();
    button("edit")->setEnabled(editable);
}

void DictionariesDialog::addFile()
{
    Settings& settings = m_list.settings();
    QString folder = qs(settings.readText(setting::kLastDir, "Dictionaries"));
    // A stored folder that is not absolute, including the "Dictionaries" default, is replaced by
    // the user dictionaries folder.
    if (!QFileInfo(folder).isAbsolute()) folder = qs(m_list.places().userDictionaries.string());
    const QString path = chooseFileToOpen(this, T("Add dictionary"), folder,
                                          T("Recallo Base (*.pdb;*.wfc)|*.pdb;*.wfc||") + QStringLiteral(";;*"));
    if (path.isEmpty()) return;
    // The folder is saved with a trailing slash before the add is tried, so it is remembered even
    // if the add fails.
    settings.writeText(setting::kLastDir, ss(QFileInfo(path).absolutePath() + QStringLiteral("/")));
    int index = -1;
    switch (m_list.addFile(path.toStdString(), &index)) {
    // No message is shown here for a file that cannot be opened, and the list is not refilled.
    case AddResult::CannotOpen: return;
    case AddResult::Duplicate: tell("Dictionary with same name already exists"); return;
    // A dictionary with an unknown language is still added after a warning, and the code falls
    // through to the same refresh as a normal add.
    case AddResult::AddedUnknownLanguage:
        tell("Please note:\nOne or both of your dictionary languages (source and target) are not supported.\n"
             "The program may function incorrectly.\nThe unknown language(s) will be treated as English.");
        break;
    case AddResult::Added: break;
    }
    m_listChanged = true;
    fill(index);
}

void DictionariesDialog::accept()
{
    const int size = m_blockSize->value();
    // Only the range is checked; a value outside it shows the message and keeps the dialog open.
    if (size < kMinBlockSize || size > kMaxBlockSize) {
        tell("Please enter a valid block size\nBlock size must be between 10 and 100");
        return;
    }
    QDialog::accept();
}

// ---- Interface language ----

InterfaceLanguageDialog::InterfaceLanguageDialog(const std::vector<InterfaceLanguage>& languages, uint16_t current,
                                                 Settings& settings, QWidget* parent)
    : QDialog(parent), m_languages(languages), m_settings(settings)
{
    setObjectName(QStringLiteral("interfaceLanguageDialog"));
    setWindowTitle(T("Interface Language_D10"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(T("Select language:_D10"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("languages"));
    for (size_t i = 0; i < languages.size(); ++i) {
        m_list->addItem(T(languages[i].name));
        // The row whose id matches current is preselected; if none matches, no row is selected.
        if (languages[i].id == current) m_list->setCurrentRow(static_cast<int>(i));
    }
    layout->addWidget(m_list);
    layout->addWidget(okCancel(this, "OK_D10", "Cancel_D10"));
}

void InterfaceLanguageDialog::accept()
{
    const int row = m_list->currentRow();
    // With no row selected, nothing is written and no notice is shown, but the dialog still
    // closes.
    if (row >= 0 && row < static_cast<int>(m_languages.size())) {
        // A failed write is reported, and the restart notice still follows.
        if (m_settings.writeInt(setting::kUiLang, m_languages[static_cast<size_t>(row)].id) != orvida::RegistryStatus::Ok) {
            prompts().message("Not Write", "");
        }
        tell("Interface language you selected will be applyed at the next application start!", "Info26");
    }
    QDialog::accept();
}

// ---- Related software, About, Help ----

void showRelatedSoftwareDialog(QWidget* parent, const QString& programName, const std::filesystem::path& helpFolder)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("relatedSoftwareDialog"));
    dialog.setWindowTitle(T("Related Software_D12"));
    dialog.setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(Tf("You need to have %s installed", programName) + QStringLiteral(" ") +
                                     T("to use this function."),
                                 &dialog));
    // The program name, lowercased, forms the page path; the label text is HTML-escaped because it
    // sits inside markup.
    auto* site = new QLabel(QStringLiteral("<a href=\"https://www.orvida.example/%1\">%2</a>")
                                .arg(programName.toLower(), Tf("Visit the %s web page", programName).toHtmlEscaped()),
                            &dialog);
    site->setOpenExternalLinks(true);
    layout->addWidget(site);
    auto* help = new QLabel(QStringLiteral("<a href=\"help\">%1</a>").arg(Tf("View more info about %s in Help", programName).toHtmlEscaped()),
                            &dialog);
    // This label does not open links itself, so activating its "help" link opens the help page at
    // its Related anchor instead. The dialog is captured by reference, which holds because exec
    // below blocks while it exists; helpFolder is copied.
    QObject::connect(help, &QLabel::linkActivated, &dialog, [&dialog, helpFolder] {
        showHelp(&dialog, helpFolder, QStringLiteral("Recallo.htm#Related"));
    });
    layout->addWidget(help);
    auto* box = new QDialogButtonBox(&dialog);
    box->addButton(T("OK_D12"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("ok"));
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(box);
    dialog.exec();
}

void showAboutDialog(QWidget* parent, const QString& productId)
{
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("aboutDialog"));
    box.setWindowTitle(T("About Recallo"));
    // The version is the product id's: "3130" is 3.1.30.
    const orvida::ProductId id = orvida::parseProductId(ss(productId));
    // The build number is zero-padded to two digits, so major 3, minor 1 and build 5 show as
    // 3.1.05.
    const QString version = QStringLiteral("%1.%2.%3").arg(id.major).arg(id.minor).arg(id.build, 2, 10, QLatin1Char('0'));
    box.setText(QStringLiteral("<b>%1</b><br>%2<br>%3").arg(T("Recallo flash-card trainer").toHtmlEscaped(),
                                                            Tf("Version %s", version).toHtmlEscaped(),
                                                            Tf("Product ID: %s", productId).toHtmlEscaped()));
    box.setInformativeText(T("About credits"));
    box.exec();
}

void showHelp(QWidget* parent, const std::filesystem::path& helpFolder, const QString& page)
{
    // Unlike the other windows, this one is modeless: it is allocated on the heap, shown without
    // blocking, and deleted by Qt when it is closed.
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("helpWindow"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(T("Help"));
    auto* layout = new QVBoxLayout(dialog);
    auto* browser = new QTextBrowser(dialog);
    browser->setOpenExternalLinks(true);
    // The page splits at the first '#': "a.htm#b" gives the file "a.htm" and the anchor "b"; with
    // no '#' the anchor is empty and the file opens at its top.
    const QString file = page.section(QLatin1Char('#'), 0, 0);
    const QString anchor = page.section(QLatin1Char('#'), 1);
    QUrl url = QUrl::fromLocalFile(qs((helpFolder / ss(file)).string()));
    if (!anchor.isEmpty()) url.setFragment(anchor);
    browser->setSource(url);
    layout->addWidget(browser);
    dialog->resize(640, 520);
    dialog->show();
}

} // namespace recallo::app
