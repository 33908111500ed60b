/*
 * Shared interface support: translating and formatting texts, fonts cached per style and language,
 * the card label, and message, question and file-open prompts. The translator and interface
 * language are globals; T and Tf read the translator, and uiFont reads the language. Each prompt
 * checks its static hook first and opens a Qt dialog only when the hook is empty.
 */
#include "ui_support.h"

#include "common/flashcard/language.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QMouseEvent>

#include <map>

namespace recallo::app {
namespace {

// Stays null until setTranslator is called; translator() then falls back to a default-constructed
// Translator.
const Translator* g_translator = nullptr;
// Read by uiFont. Changing it never clears styleFont's cache, because that cache is keyed by
// language as well.
uint16_t g_language = 9;

struct StyleFace {
    const char* face;
    int pixels;
};

// Indexed by style numbers 1 to 15. Entry 0 is never read, because styleFont keeps the application
// font for style 0.
constexpr StyleFace kStyles[16] = {
    {nullptr, 0},        {"Tahoma", 24},  {"Verdana", 9},  {"Arial", 20},         {"Verdana", 15}, {"Verdana", 13},
    {"Verdana", 23},     {"Verdana", 17}, {"Verdana", 23}, {"Verdana", 24},       {"Verdana", 19}, {"Verdana", 19},
    {"MS Sans Serif", 11}, {"Verdana", 16}, {"Arial", 22}, {"MS Shell Dlg", 12},
};

} // namespace

void setTranslator(const Translator* translator) { g_translator = translator; }

const Translator& translator()
{
    static const Translator english;
    // setTranslator stores only the pointer, so the translator passed in must outlive every use of
    // it.
    return g_translator ? *g_translator : english;
}

void setInterfaceLanguage(uint16_t language) { g_language = language; }
uint16_t interfaceLanguage() { return g_language; }

// Passes the explicit byte length, so an embedded NUL does not cut the text short.
QString qs(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

std::string ss(const QString& text) { return text.toUtf8().toStdString(); }

QString T(std::string_view key) { return qs(translator().translate(key)); }

// Fills at most two placeholders, in order. Each round replaces the earliest "%s" or "%d", first
// with a and then with b. For example, "%d of %s" with a="3" and b="10" becomes "3 of 10". The
// loop stops early when no placeholder is left, and any third placeholder stays as it is.
QString Tf(std::string_view key, const QString& a, const QString& b)
{
    QString text = T(key);
    for (const QString* value : {&a, &b}) {
        qsizetype pos = text.indexOf(QStringLiteral("%s"));
        const qsizetype posD = text.indexOf(QStringLiteral("%d"));
        if (pos < 0 || (posD >= 0 && posD < pos)) pos = posD;
        if (pos < 0) break;
        text.replace(pos, 2, *value);
    }
    return text;
}

QFont styleFont(int style, uint16_t language)
{
    // Keyed by style and language and never cleared. Each font is built once per pair and returned
    // by value afterwards.
    static std::map<std::pair<int, uint16_t>, QFont> cache;
    const auto key = std::make_pair(style, language);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    QFont font = QApplication::font();
    // Styles outside 1..15, including 0 and negative numbers, keep the application's default font.
    if (style > 0 && style < 16) {
        // The family is a wish: fontconfig substitutes the closest installed face, which also
        // covers the language's script (Cyrillic, Greek, ...).
        font = QFont(QString::fromLatin1(kStyles[style].face));
        // Sets the size in pixels, not points, so the height does not depend on the screen's DPI.
        font.setPixelSize(kStyles[style].pixels);
        font.setWeight(QFont::Normal);
        font.setStyleStrategy(QFont::PreferAntialias);
    }
    cache.emplace(key, font);
    return font;
}

QFont uiFont(int style) { return styleFont(style, g_language); }

CardLabel::CardLabel(int wrapPixels, QWidget* parent) : QLabel(parent), m_wrapPixels(wrapPixels)
{
    setAlignment(Qt::AlignCenter);
    setMargin(6);
    setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid #9fb8c4; border-radius: 8px; "
                                 "color: #17323d; }"));
}

void CardLabel::setCardText(const QString& text, const QFont& font)
{
    // Measures the text on one line in the given font against the contents width minus 16. For
    // example, with a contents width of 300 the room is 284, so a 290-pixel line wraps. The result
    // depends on the label's current width, so call this after the label has been laid out.
    const int room = contentsRect().width() - 16;
    m_wrapped = QFontMetrics(font).horizontalAdvance(text) > room;
    if (m_wrapped) {
        QFont small = font;
        // Only the pixel size changes; family, weight and style strategy come from font.
        small.setPixelSize(m_wrapPixels);
        setFont(small);
    } else {
        setFont(font);
    }
    // Word wrap is set on every call, so a short text after a long one goes back to one line in
    // the full font.
    setWordWrap(m_wrapped);
    setText(text);
}

void CardLabel::mousePressEvent(QMouseEvent* event)
{
    // The base class still receives the press after the signal is emitted.
    if (event->button() == Qt::LeftButton) emit clicked();
    QLabel::mousePressEvent(event);
}

// A function-local static: one hook per kind, shared by every QtPrompts instance and empty until
// it is assigned.
QtPrompts::MessageHook& QtPrompts::messageHook()
{
    static MessageHook hook;
    return hook;
}

QtPrompts::QuestionHook& QtPrompts::questionHook()
{
    static QuestionHook hook;
    return hook;
}

void QtPrompts::message(const std::string& text, const std::string& caption)
{
    // When a hook is set, no box opens and the text goes only to the hook.
    if (messageHook()) {
        messageHook()(text, caption);
        return;
    }
    QMessageBox::information(m_parent, qs(caption), qs(text));
}

bool QtPrompts::askYesNo(const std::string& text, const std::string& caption)
{
    if (questionHook()) return questionHook()(text, caption);
    return QMessageBox::question(m_parent, qs(caption), qs(text), QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool QtPrompts::askOkCancel(const std::string& text, const std::string& caption)
{
    // Yes/No and OK/Cancel questions share the one question hook, so the hook answers both kinds
    // the same way.
    if (questionHook()) return questionHook()(text, caption);
    // OK is the default button.
    return QMessageBox::question(m_parent, qs(caption), qs(text), QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
}

void QtPrompts::dictionaryDamaged()
{
    // Does nothing unless onDamaged has been set.
    if (onDamaged) onDamaged();
}

QtPrompts& prompts()
{
    // Created without a parent; setParent gives its message boxes an owner window.
    static QtPrompts instance;
    return instance;
}

OpenFileHook& openFileHook()
{
    static OpenFileHook hook;
    return hook;
}

QString chooseFileToOpen(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    // When the hook is set, its return value is used as it is, even when it is empty; otherwise
    // the real dialog opens.
    if (openFileHook()) return openFileHook()(caption, folder, filter);
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

} // namespace recallo::app
