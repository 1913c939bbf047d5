#include "support/TestSupport.h"

bool RecordingMessages::confirm(const QString& caption, const QString& question) {
    entries.append({Kind::Confirm, question, caption});
    return answers.isEmpty() ? true : answers.takeFirst();
}

QStringList RecordingMessages::texts() const {
    QStringList all;
    for (const Entry& entry : entries)
        all.append(entry.text);
    return all;
}

QStringList RecordingMessages::errors() const {
    QStringList found;
    for (const Entry& entry : entries)
        if (entry.kind == Kind::Error)
            found.append(entry.text);
    return found;
}
