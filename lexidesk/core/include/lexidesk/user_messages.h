#pragma once

#include <string>

namespace lexidesk {

enum class MessageIcon { Error, Warning, Question, Information };

// How the core tells the user something: the window shows a message box, the command line
// prints to stderr, tests record. Texts arrive already translated.
class UserMessages {
public:
    virtual ~UserMessages() = default;
    virtual void showMessage(MessageIcon icon, const std::u16string& caption, const std::u16string& text) = 0;
};

} // namespace lexidesk
