/*
 * Converts text between bytes and QString, locates resources and works out tab positions.
 * TabbedTextWidth adds up the pieces between tabs and lets NextTabStop make each jump, counting
 * pixels from the start of the text.
 */
#include "shell/ShellSupport.h"

#include <QDir>
#include <QFontMetrics>
#include <QIcon>
#include <QStringDecoder>

#include "platform/IniFile.h"

namespace shell {

QString ToQString(const std::string& text) {
    // Stateless makes a character cut off at the end an error instead of saving it for a next
    // call, so such text is read as Latin-1 too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(QByteArrayView(text.data(), qsizetype(text.size())));
    if (!utf8.hasError()) return decoded;
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

std::string ToStdString(const QString& text) { return text.toStdString(); }

QString LiteralTitle(const QString& title) {
    QString out = title;
    out.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return out;
}

QString ResourceDir() {
    QString dir = QFile::decodeName(QByteArray::fromStdString(ResourceFolder()));
    if (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
    return dir;
}

QIcon ProgramIcon() {
    static const QIcon icon(QDir(ResourceDir()).filePath(QStringLiteral("kelm32.svg")));
    return icon;
}

int NextTabStop(int x, const std::vector<int>& stops, int defaultStep) {
    for (int stop : stops)
        if (stop > x) return stop;
    int step = defaultStep;
    if (stops.size() >= 2) step = stops.back() - stops[stops.size() - 2];
    else if (stops.size() == 1) step = stops.back();
    // The division below needs a step of at least 1; two equal last stops would give 0.
    if (step <= 0) step = defaultStep > 0 ? defaultStep : 1;
    // Stops 40 and 80 give a step of 40, so a tab at 90 moves to 120. One exactly at 80 also moves
    // to 120, as a tab always advances.
    return (x / step + 1) * step;
}

int TabbedTextWidth(const QFontMetrics& metrics, const QString& text, const std::vector<int>& stops,
                    int defaultStep) {
    int x = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype tab = text.indexOf(QLatin1Char('\t'), start);
        const QString part = text.mid(start, tab < 0 ? -1 : tab - start);
        x += metrics.horizontalAdvance(part);
        if (tab < 0) return x;
        x = NextTabStop(x, stops, defaultStep);
        start = tab + 1;
    }
}

int DialogBaseUnitX(const QFontMetrics& metrics) {
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // 52 letters divided by 26 give twice the average, which is then halved with rounding: 390
    // pixels give 15, then 8.
    return (width / 26 + 1) / 2;
}

}  // namespace shell
