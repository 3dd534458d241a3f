/*
 * Builds fonts from layout names: mappedFamily swaps the family through a fixed table, and
 * layoutFont adds size, weight and a style hint.
 */
#include "look/Fonts.h"

#include <QHash>

namespace orvante {

QString mappedFamily(const QString& layoutName) {
    static const QHash<QString, QString> families = {
        {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("Arrus BT"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Arial Black"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("Small Fonts"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")},
    };
    // A name that is not in the table is returned unchanged and used as the family itself.
    return families.value(layoutName, layoutName);
}

QFont layoutFont(const QString& layoutName, double pointSize, bool bold) {
    QFont font(mappedFamily(layoutName));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    // Comes after setBold because both set the weight: Arial Black ends up Black whether or not
    // bold was asked for.
    if (layoutName == QLatin1String("Arial Black")) {
        font.setWeight(QFont::Black);
    }
    // The hint is chosen from the layout name, not the mapped family, and guides Qt's substitution
    // when that family is not installed.
    font.setStyleHint(layoutName.contains(QLatin1String("Times")) ||
                              layoutName.contains(QLatin1String("Arrus"))
                          ? QFont::Serif
                          : QFont::SansSerif);
    return font;
}

} // namespace orvante
