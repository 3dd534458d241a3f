/*
 * Logs each command string and replies from a lookup table, falling back to a settable default.
 */
#include "support/FakeMediaControl.h"

namespace orvante {

MciResult FakeMediaControl::MciCommand(const QString& command, QString* reply) {
    commands.append(command);
    const auto answer = m_answers.value(command, m_default);
    // Callers may pass null when they do not want the reply text.
    if (reply)
        *reply = answer.second;
    return answer.first;
}

void FakeMediaControl::setAnswer(const QString& command, MciResult result, const QString& reply) {
    m_answers.insert(command, {result, reply});
}

void FakeMediaControl::setDefaultAnswer(MciResult result, const QString& reply) {
    m_default = {result, reply};
}

} // namespace orvante
