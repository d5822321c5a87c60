#include "platform/qt/qt_form.h"

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QMetaObject>
#include <QGuiApplication>
#include <QGroupBox>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>

#include "platform/qt/qt_colours.h"
#include "platform/qt/qt_label.h"
#include "platform/qt/qt_pictures.h"
#include "platform/qt/screen_choice.h"

namespace zelquor::platform::qt {

namespace {
constexpr Qt::WindowFlags kDialogFrame =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The window's X11 id; 0 on other platforms.
std::uint32_t x11WindowOf(QWidget& window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return 0;
    return static_cast<std::uint32_t>(window.winId());
}

QFont font(double points) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);  // QFont's constructor takes whole points only
    return f;
}
}  // namespace

QtForm::QtForm(const FormDefinition& definition)
    : definition_(definition),
      scale_(primaryScreenScale()),
      screen_(createScreen(chooseScreenAccess(environmentSession(QGuiApplication::platformName().toStdString())),
                           [this] { return x11WindowOf(*window_); })),
      window_(std::make_unique<QWidget>(nullptr, kDialogFrame)) {
    window_->setObjectName(toQString(definition.name));
    window_->setWindowTitle(toQString(definition.title));
    window_->setPalette(systemPalette());
    window_->setAutoFillBackground(true);
    window_->setFont(font(8.0));
    const QImage icon = pictureImage(definition.icon);
    if (!icon.isNull()) window_->setWindowIcon(QIcon(QPixmap::fromImage(icon)));

    // Containers first, so that their controls can be put inside them.
    for (const auto& def : definition.controls)
        if (def.kind == ControlKind::Frame) widgets_.emplace(std::string(def.name), create(def, window_.get()));
    for (const auto& def : definition.controls) {
        if (def.kind == ControlKind::Frame) continue;
        const auto container = widgets_.find(def.container);
        QWidget* parent = def.container.empty() || container == widgets_.end() ? window_.get() : container->second;
        if (QWidget* w = create(def, parent)) widgets_.emplace(std::string(def.name), w);
    }
    chainFocusByTabIndex();

    // The client area is the definition's, and the user cannot resize it.
    const QSize client(scale_.pixels(definition.clientWidth), scale_.pixels(definition.clientHeight));
    window_->setFixedSize(client);
    window_->setGeometry(QRect(QPoint(scale_.pixels(definition.left), scale_.pixels(definition.top)), client));
}

QtForm::~QtForm() {
    if (busy_) QApplication::restoreOverrideCursor();
}

QWidget* QtForm::create(const ControlDefinition& def, QWidget* parent) {
    const std::string name(def.name);
    QWidget* w = nullptr;
    switch (def.kind) {
    case ControlKind::Label:
        w = createLabel(def, parent);
        w->lower();  // labels are drawn beneath the other controls
        break;
    case ControlKind::Frame: w = new QGroupBox(toQString(def.caption), parent); break;
    case ControlKind::PictureBox:
        w = pictureBoxes_.add(name, std::make_unique<QtPictureBox>(def, scale_, parent)).widget();
        break;
    case ControlKind::TextBox: w = textBoxes_.add(name, std::make_unique<QtTextBox>(def, parent)).widget(); break;
    case ControlKind::CommandButton:
        w = buttons_.add(name, std::make_unique<QtCommandButton>(def, parent)).widget();
        break;
    case ControlKind::ScrollBar: w = scrollBars_.add(name, std::make_unique<QtScrollBar>(def, parent)).widget(); break;
    case ControlKind::Image: w = images_.add(name, std::make_unique<QtImage>(def, parent)).widget(); break;
    case ControlKind::Timer: timers_.add(name, std::make_unique<QtTimer>(def)); return nullptr;
    }
    w->setObjectName(toQString(def.name));
    if (!def.accessibleName.empty()) w->setAccessibleName(toQString(def.accessibleName));
    if (!def.accessibleDescription.empty()) w->setAccessibleDescription(toQString(def.accessibleDescription));
    w->setGeometry(scale_.rect(def));
    if (def.arialFont) w->setFont(font(8.25));
    return w;
}

void QtForm::chainFocusByTabIndex() {
    std::vector<const ControlDefinition*> focusable;
    for (const auto& def : definition_.controls)
        if (takesFocus(def.kind) && def.tabIndex >= 0) focusable.push_back(&def);
    std::stable_sort(focusable.begin(), focusable.end(),
                     [](const auto* a, const auto* b) { return a->tabIndex < b->tabIndex; });
    for (const auto* def : focusable) focusOrder_.push_back(widgets_.at(std::string(def->name)));
    for (std::size_t i = 1; i < focusOrder_.size(); ++i) QWidget::setTabOrder(focusOrder_[i - 1], focusOrder_[i]);
}

QtScrollBar& QtForm::qtScrollBar(std::string_view name) { return scrollBars_.at(name); }
QtTextBox& QtForm::qtTextBox(std::string_view name) { return textBoxes_.at(name); }
QtPictureBox& QtForm::qtPictureBox(std::string_view name) { return pictureBoxes_.at(name); }
QtCommandButton& QtForm::qtCommandButton(std::string_view name) { return buttons_.at(name); }
QtImage& QtForm::qtImage(std::string_view name) { return images_.at(name); }
QtTimer& QtForm::qtTimer(std::string_view name) { return timers_.at(name); }

QWidget* QtForm::widget(std::string_view name) const {
    const auto it = widgets_.find(name);
    return it == widgets_.end() ? nullptr : it->second;
}

// Stacking is a hint that the window manager enforces. Changing a widget's
// flags re-creates its native window, hidden, and forgets that its place is
// the client area's (the frame would then start there): both are restored.
void QtForm::setTopmost() {
    if (window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return;
    const bool wasVisible = window_->isVisible();
    const QRect geometry = window_->geometry();
    window_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window_->setGeometry(geometry);
    if (wasVisible) window_->show();
}

// Queued to the window's thread; work still waiting when the window goes is dropped with it.
void QtForm::runOnUiThread(std::function<void()> work) {
    QMetaObject::invokeMethod(window_.get(), std::move(work), Qt::QueuedConnection);
}

// The application's pointer over every window, the dropper's own included: the busy shape says
// that the program still takes input.
void QtForm::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

// The plain call: with ExcludeUserInputEvents a queued mouse release could be
// lost for good.
void QtForm::processPendingEvents() { QCoreApplication::processEvents(); }

void QtForm::messageBox(const std::string& text, const std::string& title, MessageIcon icon) {
    QMessageBox box(icon == MessageIcon::Stop ? QMessageBox::Critical : QMessageBox::Information,
                    QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok, window_.get());
    box.exec();
}

void QtForm::show() {
    if (!focusOrder_.empty()) focusOrder_.front()->setFocus(Qt::OtherFocusReason);
    window_->show();
    window_->activateWindow();
}

int QtForm::run() { return QApplication::exec(); }

void QtForm::close() { window_->close(); }

std::unique_ptr<QtForm> createForm(const FormDefinition& definition) { return std::make_unique<QtForm>(definition); }

}  // namespace zelquor::platform::qt
