#pragma once

#include "recallo/dict_list.h"
#include "recallo/translator.h"

#include <QDialog>

#include <filesystem>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTreeWidget;

// The dialogs of the program. Each one takes the core objects it works on; texts and
// captions pass through the translator.
namespace recallo::app {

// Adding or editing one word pair: word and translation (required), their comments (each
// at most 49 characters, in the font of its language) and the part of speech.
class WordPairDialog : public QDialog {
    Q_OBJECT
public:
    // `pair` (may be null) fills the fields; texts are in the languages' code pages.
    WordPairDialog(bool editing, uint16_t language1, uint16_t language2, const CWordPair* pair, QWidget* parent = nullptr);
    // The entered pair, converted to the languages' code pages (valid after accept()).
    const CWordPair& pair() const { return m_pair; }
    QLineEdit* field(int i) const { return m_fields[static_cast<size_t>(i)]; }
    QComboBox* partOfSpeech() const { return m_pos; }

    void accept() override;

private:
    uint16_t m_language1, m_language2;
    std::array<QLineEdit*, 4> m_fields{};
    QComboBox* m_pos;
    CWordPair m_pair;
};

// The word pairs of one working dictionary, with Add, Edit, Delete and Close.
class WordPairListDialog : public QDialog {
    Q_OBJECT
public:
    WordPairListDialog(CDictFile& dictionary, QWidget* parent = nullptr);
    QTreeWidget* list() const { return m_list; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* deleteButton() const { return m_delete; }

private:
    void fill(int select);
    void addPair();
    void editPair();
    void deletePair();
    void updateButtons();

    CDictFile& m_dict;
    QTreeWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_delete;
};

// Creating a dictionary: name and the two languages (sorted by name; English and Russian).
class CreateDialog : public QDialog {
    Q_OBJECT
public:
    CreateDialog(CDictList& list, QWidget* parent = nullptr);
    QLineEdit* nameField() const { return m_name; }
    QComboBox* source() const { return m_source; }
    QComboBox* target() const { return m_target; }
    // The list index of the new dictionary (after accept()).
    int createdIndex() const { return m_created; }
    void accept() override;

private:
    CDictList& m_list;
    QLineEdit* m_name;
    QComboBox* m_source;
    QComboBox* m_target;
    int m_created = -1;
};

// The dictionaries: list, Add, Delete, Info, Create, Edit, block size and random order.
class DictionariesDialog : public QDialog {
    Q_OBJECT
public:
    DictionariesDialog(CDictList& list, QWidget* parent = nullptr);
    QListWidget* list() const { return m_dicts; }
    QPushButton* button(const char* name) const;
    QSpinBox* blockSize() const { return m_blockSize; }
    QCheckBox* randomOrder() const { return m_random; }
    // Whether a word-pair list of the current dictionary was closed (the games reload it).
    bool currentEdited() const { return m_currentEdited; }
    // Dictionaries were added or removed.
    bool listChanged() const { return m_listChanged; }
    void accept() override;

private:
    void fill(int select);
    void updateButtons();
    void addFile();

    CDictList& m_list;
    QListWidget* m_dicts;
    QSpinBox* m_blockSize;
    QCheckBox* m_random;
    bool m_currentEdited = false;
    bool m_listChanged = false;
};

// Choosing the interface language; the choice applies at the next start.
class InterfaceLanguageDialog : public QDialog {
    Q_OBJECT
public:
    InterfaceLanguageDialog(const std::vector<InterfaceLanguage>& languages, uint16_t current, Settings& settings,
                            QWidget* parent = nullptr);
    QListWidget* list() const { return m_list; }
    void accept() override;

private:
    std::vector<InterfaceLanguage> m_languages;
    Settings& m_settings;
    QListWidget* m_list;
};

// "You need to have %s installed to use this function." with a link to the maker's page and
// to the help page on related software.
void showRelatedSoftwareDialog(QWidget* parent, const QString& programName, const std::filesystem::path& helpFolder);

// The About box: name, version, product id and credits.
void showAboutDialog(QWidget* parent, const QString& productId);

// The help window on a page of the program's help folder ("Recallo.htm", "Recallo.htm#Related").
void showHelp(QWidget* parent, const std::filesystem::path& helpFolder, const QString& page);

} // namespace recallo::app
