#include "platform/qt/qt_label.h"

#include <cmath>

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include "platform/label_lines.h"
#include "platform/qt/label_text.h"
#include "platform/qt/qt_colours.h"
#include "platform/system_colours.h"

namespace zelquor::platform::qt {

namespace {

// The widgets stacked above the label (its later siblings) that lie on part of it, in its pixels.
std::vector<PixelBox> coveringWidgets(const QWidget& label) {
    std::vector<PixelBox> covering;
    const QWidget* parent = label.parentWidget();
    if (!parent) return covering;
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(&label)) + 1; i > 0 && i < siblings.size(); ++i) {
        const auto* sibling = qobject_cast<const QWidget*>(siblings[i]);
        if (!sibling || sibling->isHidden()) continue;
        const QRect place = sibling->geometry().translated(-label.pos()).intersected(label.rect());
        if (!place.isEmpty())
            covering.push_back(PixelBox{place.left(), place.top(), place.right() + 1, place.bottom() + 1});
    }
    return covering;
}

}  // namespace

QtLabel::QtLabel(const ControlDefinition& def, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment((def.align == TextAlign::Centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    const std::string text = def.breakAtBlankRuns ? breakAtBlankRuns(def.caption) : std::string(def.caption);
    setText(QString::fromStdString(text));
    if (def.bordered) setFrameStyle(QFrame::Box | QFrame::Plain);

    QPalette colours = palette();
    colours.setColor(QPalette::Window, paintedColour(def.backColor.value_or(system_colour::kButtonFace)));
    colours.setColor(QPalette::WindowText, paintedColour(def.foreColor.value_or(system_colour::kButtonText)));
    setPalette(colours);
    setAutoFillBackground(true);
}

// Inside the frame; a framed label keeps half an "x" clear of it, as QLabel does.
QRect QtLabel::textArea() const {
    QRect area = contentsRect();
    if (frameWidth() > 0) {
        const int indent = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
        area.adjust(alignment() & Qt::AlignLeft ? indent : 0, indent, 0, 0);
    }
    return area;
}

std::vector<QtLabel::Line> QtLabel::lines() const {
    const QRect area = textArea();
    const QFontMetrics metrics(font());
    const int height = metrics.lineSpacing();
    const std::vector<PixelBox> covering = coveringWidgets(*this);
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WordWrap);

    std::vector<Line> result;
    int top = area.top();
    for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font());
        layout.setTextOption(wrapping);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(area.width());
            QString words = paragraph.mid(line.textStart(), line.textLength());
            if (words.trimmed().isEmpty()) words.clear();
            const int width = static_cast<int>(std::ceil(line.naturalTextWidth()));
            const int left = alignment() & Qt::AlignHCenter ? area.left() + (area.width() - width) / 2 : area.left();
            top = lineTopClearOf(covering, left, width, top, height);
            result.push_back(Line{words, QRect(left, top, width, height)});
            top += height;
        }
        layout.endLayout();
    }
    return result;
}

void QtLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    const int ascent = QFontMetrics(font()).ascent();
    for (const Line& line : lines()) painter.drawText(QPoint(line.box.left(), line.box.top() + ascent), line.text);
}

QLabel* createLabel(const ControlDefinition& def, QWidget* parent) { return new QtLabel(def, parent); }

}  // namespace zelquor::platform::qt
