#pragma once

#include <QString>

// Every message box of the program goes through this interface, so tests can read the
// texts in order and answer confirmations from a script.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // A modal information box with one text.
    virtual void inform(const QString& text) = 0;
    // A Yes/No confirmation; only Yes returns true.
    virtual bool confirm(const QString& caption, const QString& question) = 0;
    // An error box carrying a failed call's message.
    virtual void error(const QString& text) = 0;
};

// The real boxes.
class ModalMessages : public MessageSink {
public:
    void inform(const QString& text) override;
    bool confirm(const QString& caption, const QString& question) override;
    void error(const QString& text) override;
};
