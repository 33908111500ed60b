#pragma once

#include "recallo/translator.h"
#include "recallo/user_prompts.h"

#include <QFont>
#include <QLabel>
#include <QString>

#include <functional>
#include <string>
#include <string_view>

// What every widget of the program shares: the interface texts, the fonts per language, the
// cards and the message boxes.
namespace recallo::app {

// The translator all texts go through (set once at start; tests set their own).
void setTranslator(const Translator* translator);
const Translator& translator();
// The interface language (its fonts are used for interface texts).
void setInterfaceLanguage(uint16_t language);
uint16_t interfaceLanguage();

// A translated text.
QString T(std::string_view key);
// A translated format with its first "%s"/"%d" replaced by `a` (and the second by `b`).
QString Tf(std::string_view key, const QString& a, const QString& b = {});
QString qs(const std::string& utf8);
std::string ss(const QString& text);

// The 16 font styles: a face and a pixel height, weight 400, antialiased. Faces missing on
// this system are replaced by the closest installed one (fontconfig decides). Cached.
enum FontStyle {
    SystemDefault = 0,
    PageCaption = 1,
    GameSettings = 3,
    Labels = 4,
    CheckBoxes = 5,
    CardText = 6,
    ShowTranslation = 8,
    TestQuestion = 9,
    TestAnswers = 11,
    WordLists = 15,
};
QFont styleFont(int style, uint16_t language);
// A style in the interface language.
QFont uiFont(int style);

// A card: a framed text that fits its box; a text too wide for one line is drawn again in a
// smaller version of the font (wrapPixels high) with word wrapping. Clicking it emits clicked().
class CardLabel : public QLabel {
    Q_OBJECT
public:
    CardLabel(int wrapPixels, QWidget* parent = nullptr);
    // Shows `text` in `font` (or the wrapped smaller font when it does not fit).
    void setCardText(const QString& text, const QFont& font);
    bool isWrapped() const { return m_wrapped; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_wrapPixels;
    bool m_wrapped = false;
};

// Message boxes and questions of the core, as Qt dialogs. A test may replace every box by a
// hook (set before the window is made) so nothing waits for a user.
class QtPrompts : public UserPrompts {
public:
    using MessageHook = std::function<void(const std::string& text, const std::string& caption)>;
    using QuestionHook = std::function<bool(const std::string& text, const std::string& caption)>;

    explicit QtPrompts(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    void message(const std::string& text, const std::string& caption) override;
    bool askYesNo(const std::string& text, const std::string& caption) override;
    // The same question with "OK" and "Cancel"; true for OK. Answered by the question hook too.
    bool askOkCancel(const std::string& text, const std::string& caption);
    void dictionaryDamaged() override;
    // What happens on a damaged dictionary (the main window returns home).
    std::function<void()> onDamaged;

    static MessageHook& messageHook();
    static QuestionHook& questionHook();

private:
    QWidget* m_parent;
};

// The program's one prompts object.
QtPrompts& prompts();

// The file-open dialog: the chosen file's path, or empty when the user cancelled. A test may
// set the hook to choose a file without a dialog.
using OpenFileHook = std::function<QString(const QString& caption, const QString& folder, const QString& filter)>;
OpenFileHook& openFileHook();
QString chooseFileToOpen(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);

} // namespace recallo::app
