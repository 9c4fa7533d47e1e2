#pragma once
// The message boxes of the data-access objects. The objects never open a
// window themselves: each message goes to one sink for the whole process,
// which the program sets to show a real message box and tests set to capture
// what would be shown. Until a sink is set, messages are written to standard
// error. The objects show messages only while their DispMessage is set.
#include <functional>
#include <string>

enum class MessageIcon {
    Error,
    Warning,
};

struct QorMessage {
    std::string text;
    std::string caption;  // "[TOLQ] Vantor"
    MessageIcon icon = MessageIcon::Error;
};

using MessageSink = std::function<void(const QorMessage&)>;

// Replaces the sink and answers the one it replaces; an empty sink restores
// the default. The sink may be called from any thread that runs a request,
// the fetch thread of the query designer among them: it runs on that thread.
MessageSink SetMessageSink(MessageSink sink);
