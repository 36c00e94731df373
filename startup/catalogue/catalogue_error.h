// The one failure type of the catalogue and its helpers. Tolvaro's application loop catches it and
// shows what() in a message box, so the message is the whole report.
#pragma once
#include <stdexcept>
#include <string>

class CatalogueError : public std::runtime_error {
public:
    explicit CatalogueError(const std::string& message) : std::runtime_error(message) {}
};
