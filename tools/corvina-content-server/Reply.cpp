/*
 * Turns a status and a string into a complete non-rangeable reply, leaving headers untouched.
 */
#include "tools/corvina-content-server/Reply.h"

namespace contentserver {

void Reply::SetText(int code, std::string text, std::string type) {
    status = code;
    contentType = std::move(type);
    body = MakeStringBody(std::move(text));
    rangeable = false;
}

}  // namespace contentserver
