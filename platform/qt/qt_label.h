#pragma once

#include <vector>

#include <QLabel>
#include <QRect>
#include <QString>

#include "platform/form_definition.h"

namespace zelquor::platform::qt {

// A label of the definition: plain text that wraps at its width, an opaque background, aligned at
// the top. It lays out and draws its own lines so that a line a control lying on it would cover
// moves below that control, whatever the font's metrics at the screen's scale.
class QtLabel : public QLabel {
public:
    QtLabel(const ControlDefinition& def, QWidget* parent);

    struct Line {
        QString text;
        QRect box;  // in the label's own pixels: where the line stands, a line's height tall
    };
    std::vector<Line> lines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textArea() const;
};

QLabel* createLabel(const ControlDefinition& def, QWidget* parent);

}  // namespace zelquor::platform::qt
