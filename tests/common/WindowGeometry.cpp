#include "common/WindowGeometry.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QTreeWidget>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace testing {

namespace {

QString describe(const QWidget* w, const QWidget* top)
{
    QStringList chain;
    for (const QWidget* p = w; p && p != top; p = p->parentWidget())
        chain.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
    const QRect g = w->geometry();
    return QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
        .arg(chain.join(QLatin1Char('/')))
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height())
        .arg(w->parentWidget()->width())
        .arg(w->parentWidget()->height());
}

// A scroll area's viewport: what lies in it scrolls.
bool scrolls(const QWidget* w)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
    return area && area->viewport() == w;
}

void look(const QWidget* parent, const QWidget* top, QStringList& out)
{
    if (scrolls(parent))
        return;
    const QRect room = parent->rect();
    for (const QObject* o : parent->children()) {
        const auto* c = qobject_cast<const QWidget*>(o);
        if (!c || c->isWindow() || c->isHidden())
            continue;
        const QRect g = c->geometry();
        const QSize hint = c->sizeHint();
        if (g.isEmpty()) {
            if (hint.width() > 0 && hint.height() > 0)
                out << QStringLiteral("squeezed: ") + describe(c, top);
            continue;
        }
        if (!room.contains(g))
            out << QStringLiteral("outside: ") + describe(c, top);
        else if (const auto* label = qobject_cast<const QLabel*>(c); label && !label->wordWrap()
                 && !label->text().isEmpty() && !label->text().contains(QLatin1Char('\n'))
                 && label->pixmap().isNull() && g.width() < label->minimumSizeHint().width())
            out << QStringLiteral("text cut: ") + describe(c, top);
        look(c, top, out);
    }
}

void lookAtHeights(const QWidget* parent, const QWidget* top, QStringList& out)
{
    if (scrolls(parent))
        return;
    for (const QObject* o : parent->children()) {
        const auto* c = qobject_cast<const QWidget*>(o);
        if (!c || c->isWindow() || c->isHidden())
            continue;
        int need = 0;
        if (const auto* label = qobject_cast<const QLabel*>(c))
            need = label->text().isEmpty() ? 0 : label->minimumSizeHint().height();
        else if (qobject_cast<const QLineEdit*>(c) || qobject_cast<const QAbstractButton*>(c)
                 || qobject_cast<const QComboBox*>(c))
            need = c->minimumSizeHint().height();
        else if (qobject_cast<const QAbstractScrollArea*>(c))
            need = c->minimumHeight();
        if (c->height() < need)
            out << QStringLiteral("squeezed to %1 of %2: ").arg(c->height()).arg(need) + describe(c, top);
        // The parts of a spin or date box are the box's own.
        if (!qobject_cast<const QAbstractSpinBox*>(c))
            lookAtHeights(c, top, out);
    }
}

void lookAtTexts(const QWidget* parent, const QWidget* top, QStringList& out)
{
    if (scrolls(parent))
        return;
    for (const QObject* o : parent->children()) {
        const auto* c = qobject_cast<const QWidget*>(o);
        if (!c || c->isWindow() || !c->isVisible())
            continue;
        const int width = c->geometry().width();
        QString fault;
        if (const auto* label = qobject_cast<const QLabel*>(c); label && !label->wordWrap()
            && !label->text().isEmpty() && !label->text().contains(QLatin1Char('\n')) && label->pixmap().isNull()
            && width < label->minimumSizeHint().width())
            fault = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(c);
                 button && (qobject_cast<const QCheckBox*>(c) || qobject_cast<const QRadioButton*>(c))
                 && !button->text().isEmpty() && width < button->sizeHint().width())
            fault = button->text();
        else if (const auto* push = qobject_cast<const QPushButton*>(c); push && !push->text().isEmpty()
                 && !push->text().contains(QLatin1Char('\n'))
                 && width < push->fontMetrics().horizontalAdvance(QString(push->text()).remove(QLatin1Char('&'))) + 6)
            fault = push->text();
        else if (const auto* combo = qobject_cast<const QComboBox*>(c);
                 combo && !combo->isEditable() && combo->count() > 0) {
            int widest = 0;
            for (int i = 0; i < combo->count(); ++i)
                widest = std::max(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
            QStyleOptionComboBox option;
            option.initFrom(combo);
            const QRect field =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            if (field.width() < widest)
                fault = combo->currentText();
        }
        if (!fault.isNull())
            out << QStringLiteral("\"%1\" cut: ").arg(fault) + describe(c, top);
        // The captions of a list's columns, each whole and in the list's sight.
        if (const auto* tree = qobject_cast<const QTreeWidget*>(c); tree && !tree->isHeaderHidden()) {
            const QFontMetrics metrics(tree->header()->font());
            for (int col = 0; col < tree->columnCount(); ++col) {
                const QString caption = tree->headerItem()->text(col);
                const int shown = tree->header()->sectionSize(col);
                const int end = tree->header()->sectionViewportPosition(col) + shown;
                if (!tree->isColumnHidden(col) && shown > 0 && !caption.isEmpty()
                    && (shown < metrics.horizontalAdvance(caption) + 12 || end > tree->viewport()->width()))
                    out << QStringLiteral("\"%1\" cut: column of ").arg(caption) + describe(c, top);
            }
        }
        lookAtTexts(c, top, out);
    }
}

QString sourceDir()
{
    return QStringLiteral(QUILLARY_SOURCE_DIR "/src");
}

QString findFile(const QString& fileName)
{
    QDirIterator it(sourceDir(), {fileName}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

// The form the source file registering the class sets up.
QString formOfRegisteringSource(const QString& windowClass)
{
    const QRegularExpression registers(
        QStringLiteral("REGISTER_WINDOW(_TRAITS)?\\(%1[,)]").arg(QRegularExpression::escape(windowClass)));
    const QRegularExpression usesForm(QStringLiteral("#include \"ui_(\\w+)\\.h\""));
    QDirIterator it(sourceDir(), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        if (!registers.match(text).hasMatch())
            continue;
        const QRegularExpressionMatch m = usesForm.match(text);
        return m.hasMatch() ? findFile(m.captured(1) + QStringLiteral(".ui")) : QString();
    }
    return QString();
}

} // namespace

QStringList clippedControls(const QWidget* window)
{
    QStringList out;
    look(window, window, out);
    return out;
}

QStringList squeezedControls(const QWidget* window)
{
    QStringList out;
    lookAtHeights(window, window, out);
    return out;
}

QStringList cutTexts(QWidget* window)
{
    QStringList out;
    QList<QTabWidget*> tabs = window->findChildren<QTabWidget*>();
    QList<int> shown;
    for (QTabWidget* t : tabs)
        shown << t->currentIndex();
    lookAtTexts(window, window, out);
    for (QTabWidget* t : tabs)
        for (int i = 0; i < t->count(); ++i) {
            if (i == t->currentIndex() || !t->isVisible())
                continue;
            t->setCurrentIndex(i);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            lookAtTexts(t->widget(i), window, out);
        }
    for (int i = 0; i < tabs.size(); ++i)
        tabs.at(i)->setCurrentIndex(shown.at(i));
    out.removeDuplicates();
    return out;
}

QSize formSize(const QString& windowClass)
{
    QString path = findFile(windowClass + QStringLiteral(".ui"));
    if (path.isEmpty())
        path = formOfRegisteringSource(windowClass);
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    // The geometry of the form's top widget: the first property of the file.
    QXmlStreamReader xml(&f);
    int depth = 0;
    bool inTopGeometry = false;
    QSize size(-1, -1);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == QLatin1StringView("widget") && depth > 2)
                break;  // past the top widget's own properties
            if (depth == 3 && xml.name() == QLatin1StringView("property")
                && xml.attributes().value(QStringLiteral("name")) == QLatin1StringView("geometry"))
                inTopGeometry = true;
            if (inTopGeometry && xml.name() == QLatin1StringView("width"))
                size.setWidth(xml.readElementText().toInt()), --depth;
            else if (inTopGeometry && xml.name() == QLatin1StringView("height"))
                size.setHeight(xml.readElementText().toInt()), --depth;
        } else if (xml.isEndElement()) {
            if (inTopGeometry && depth == 3)
                break;
            --depth;
        }
    }
    return size.isValid() ? size : QSize();
}

QString sizeFault(const QMdiSubWindow* frame, QSize formSize)
{
    const QWidget* window = frame->widget();
    const QMdiArea* area = frame->mdiArea();
    if (!window || !area)
        return QStringLiteral("no window in a work area");
    const QRect room = area->viewport()->rect();
    const QRect g = frame->geometry();
    if (!room.contains(g))
        return QStringLiteral("frame %1,%2 %3x%4 outside the work area %5x%6")
            .arg(g.x())
            .arg(g.y())
            .arg(g.width())
            .arg(g.height())
            .arg(room.width())
            .arg(room.height());
    if (!formSize.isValid())
        return {};
    const QSize s = window->size();
    const bool widthOk = s.width() == formSize.width() || (s.width() < formSize.width() && g.right() == room.right());
    const bool heightOk
        = s.height() == formSize.height() || (s.height() < formSize.height() && g.bottom() == room.bottom());
    if (widthOk && heightOk)
        return {};
    return QStringLiteral("size %1x%2, its form %3x%4, work area %5x%6")
        .arg(s.width())
        .arg(s.height())
        .arg(formSize.width())
        .arg(formSize.height())
        .arg(room.width())
        .arg(room.height());
}

} // namespace testing

namespace testing {

QMap<QString, QRect> controlPlaces(const QWidget* window, const QWidget* except)
{
    QMap<QString, QRect> places;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))
            || !w->isVisibleTo(window))
            continue;
        if (except && (w == except || except->isAncestorOf(w)))
            continue;
        places.insert(w->objectName(), QRect(w->mapTo(window, QPoint(0, 0)), w->size()));
    }
    return places;
}

} // namespace testing
