/*
 * Looks up API texts in a fixed table and sends them out as COM error information or as a message
 * through a replaceable sink. The sink sits in a shared_ptr guarded by a mutex. ShowMessage copies
 * that pointer and calls it outside the lock, so the sink can be swapped while a message is shown.
 * Without a sink, the message goes to stderr.
 */
#include "api/messages.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "com/errorinfo.h"

namespace qorapi {

namespace {

struct Text {
    UINT id;
    std::string_view text;
};

constexpr Text kTexts[] = {
    {kMsgInvalidProperty, "不正なプロパティ値です。"},
    {kMsgKindWhileConnected, "接続中にデータベースの変更はできません。"},
    {kMsgKindNotSet, "プロパティ 'DBKind' が設定されていません。"},
    {kMsgNotSupported, "サポートされていないメソッドです。"},
    {kMsgInvalidParameter, "不正なパラメータ値です。"},
};

std::mutex sinkLock;
std::shared_ptr<const MessageSink> sink;

}  // namespace

std::string_view StringText(UINT id) {
    for (const Text& t : kTexts) {
        if (t.id == id) return t.text;
    }
    return {};
}

HRESULT ReportApiError(UINT id) {
    return ReportError(GUID_NULL, kApiProgId, std::string(StringText(id)).c_str(),
                       MessageHResult(id));
}

void ShowMessage(std::string_view text, MessageIcon icon) {
    std::shared_ptr<const MessageSink> current;
    {
        std::lock_guard lock(sinkLock);
        current = sink;
    }
    const QorMessage message{std::string(text), kCaption, icon};
    if (current) {
        (*current)(message);
    } else {
        std::fprintf(stderr, "%s: %s\n", message.caption.c_str(), message.text.c_str());
    }
}

}  // namespace qorapi

// Answers the previous sink, or an empty one when none was set. An empty replacement removes the
// sink.
MessageSink SetMessageSink(MessageSink replacement) {
    std::lock_guard lock(qorapi::sinkLock);
    MessageSink previous = qorapi::sink ? *qorapi::sink : MessageSink();
    qorapi::sink =
        replacement ? std::make_shared<const MessageSink>(std::move(replacement)) : nullptr;
    return previous;
}
