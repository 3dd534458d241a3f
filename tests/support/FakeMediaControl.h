#pragma once

#include "media/MediaControl.h"

#include <QHash>
#include <QPair>
#include <QStringList>

namespace orvante {

// A media-control layer for tests: records every command string in order and answers from a
// table (unknown commands succeed with an empty reply unless a default is set).
class FakeMediaControl : public MediaControl {
public:
    MciResult MciCommand(const QString& command, QString* reply = nullptr) override;

    // The answer to one exact command string.
    void setAnswer(const QString& command, MciResult result, const QString& reply = {});
    // The answer to every command without its own.
    void setDefaultAnswer(MciResult result, const QString& reply = {});

    QStringList commands;

private:
    QHash<QString, QPair<MciResult, QString>> m_answers;
    QPair<MciResult, QString> m_default{MciError::Ok, QString()};
};

} // namespace orvante
