#pragma once

#include "ui/Clock.h"
#include "ui/Messages.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

// Records every box in order; confirmations are answered from a script (Yes when it runs out).
class RecordingMessages : public MessageSink {
public:
    enum class Kind { Info, Confirm, Error };
    struct Entry {
        Kind kind;
        QString text;
        QString caption;
    };

    void inform(const QString& text) override { entries.append({Kind::Info, text, {}}); }
    bool confirm(const QString& caption, const QString& question) override;
    void error(const QString& text) override { entries.append({Kind::Error, text, {}}); }

    // All texts, information, questions and errors alike, in the order shown.
    QStringList texts() const;
    QStringList errors() const;
    void clear() { entries.clear(); }

    QList<Entry> entries;
    QList<bool> answers;
};

class FixedClock : public Clock {
public:
    explicit FixedClock(const QDateTime& at)
        : moment(at) {}
    QDateTime now() const override { return moment; }
    QDateTime moment;
};

// A widget's child by objectName; fails the running test when it is missing.
template <typename T> T* child(QObject* parent, const QString& name) {
    T* found = parent->findChild<T*>(name);
    if (!found)
        qFatal("no child %s", qPrintable(name));
    return found;
}
