/*
 * Installs an application-wide event filter for this object's lifetime, and gives a matching
 * parentless widget its parent when that widget gets a child.
 */
#include "widgets/earlyparent.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

EarlyParent::EarlyParent(const QString &name, std::function<QWidget *()> parent)
    : name(name),
      parentOf(std::move(parent))
{
    QCoreApplication::instance()->installEventFilter(this);
}

EarlyParent::~EarlyParent()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool EarlyParent::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded && watched->isWidgetType() && watched->objectName().startsWith(name)) {
        auto *widget = static_cast<QWidget *>(watched);
        // A widget that already has a parent is left alone, and a null answer leaves it parentless
        // until its next child.
        if (!widget->parentWidget()) {
            if (QWidget *parent = parentOf())
                widget->setParent(parent);
        }
    }
    return QObject::eventFilter(watched, event);
}
