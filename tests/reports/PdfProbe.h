#pragma once

// Reads back a PDF the way a person would look at it, through poppler's command-line tools: the text
// as laid out on the page, every word with its position, and the page count and size.

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>

struct PdfWord {
    QString text;
    int page = 0;  // 1-based
    double x = 0;  // points from the page's left edge
    double y = 0;  // points from the page's top edge
    double bottom = 0;
};

class PdfProbe {
public:
    explicit PdfProbe(QString path) : m_path(std::move(path)) {}

    // The text of pages first..last (all when 0), laid out as on the page; pages end in a form feed.
    QString layoutText(int first = 0, int last = 0) const
    {
        QStringList args{QStringLiteral("-layout")};
        if (first > 0)
            args << QStringLiteral("-f") << QString::number(first);
        if (last > 0)
            args << QStringLiteral("-l") << QString::number(last);
        return run(QStringLiteral("pdftotext"), args << m_path << QStringLiteral("-"))
            .normalized(QString::NormalizationForm_KC);
    }

    QList<PdfWord> words() const
    {
        QList<PdfWord> result;
        QXmlStreamReader xml(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), m_path, QStringLiteral("-")}));
        int page = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("page")) {
                ++page;
            } else if (xml.name() == QLatin1String("word")) {
                PdfWord word;
                word.page = page;
                word.x = xml.attributes().value(QLatin1String("xMin")).toDouble();
                word.y = xml.attributes().value(QLatin1String("yMin")).toDouble();
                word.bottom = xml.attributes().value(QLatin1String("yMax")).toDouble();
                // Ligatures ("ﬁ") come back as the letters they join.
                word.text = xml.readElementText().normalized(QString::NormalizationForm_KC);
                result.append(word);
            }
        }
        // Reading order: page by page, top to bottom, left to right.
        std::stable_sort(result.begin(), result.end(), [](const PdfWord& a, const PdfWord& b) {
            if (a.page != b.page)
                return a.page < b.page;
            if (qAbs(a.y - b.y) > 0.5)
                return a.y < b.y;
            return a.x < b.x;
        });
        return result;
    }

    // Words equal to `text`, in reading order.
    QList<PdfWord> find(const QString& text) const
    {
        QList<PdfWord> found;
        for (const PdfWord& word : words())
            if (word.text == text)
                found.append(word);
        return found;
    }

    int pageCount() const { return info(QStringLiteral("Pages")).toInt(); }

    // "Page size:      841.89 x 595.28 pts (A4)"
    QSizeF pageSize() const
    {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("([0-9.]+) x ([0-9.]+) pts")).match(info(QStringLiteral("Page size")));
        return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
    }

    QString info(const QString& key) const
    {
        const QStringList lines = run(QStringLiteral("pdfinfo"), {m_path}).split(QLatin1Char('\n'));
        for (const QString& line : lines)
            if (line.startsWith(key + QLatin1Char(':')))
                return line.mid(key.size() + 1).trimmed();
        return {};
    }

    static QString run(const QString& program, const QStringList& args)
    {
        QProcess process;
        process.start(program, args);
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return {};
        return QString::fromUtf8(process.readAllStandardOutput());
    }

private:
    QString m_path;
};
