#include "shell/ShellSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QStringDecoder>

namespace shell {

QString ToQString(const std::string& text) {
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
    const QByteArray env = qgetenv("KELM_RES_DIR");
    if (!env.isEmpty()) return QFile::decodeName(env);
#ifdef KELM_RES_DIR
    const QString built = QStringLiteral(KELM_RES_DIR);
    if (QFileInfo(built).isDir()) return built;
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("res"));
}

int NextTabStop(int x, const std::vector<int>& stops, int defaultStep) {
    for (int stop : stops)
        if (stop > x) return stop;
    int step = defaultStep;
    if (stops.size() >= 2) step = stops.back() - stops[stops.size() - 2];
    else if (stops.size() == 1) step = stops.back();
    if (step <= 0) step = defaultStep > 0 ? defaultStep : 1;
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
    return (width / 26 + 1) / 2;
}

}  // namespace shell
