#ifndef NAMEDCHILD_H
#define NAMEDCHILD_H

// Finds a widget by its object name and says in the test log which name was
// missing, so that a test ending on a null pointer shows why.

#include <QDebug>
#include <QObject>
#include <QString>

namespace NamedChild {

template <class T>
T *find(const QObject *under, const QString &name)
{
    T *found = under->findChild<T *>(name);
    if (!found)
        qWarning() << "no widget" << name;
    return found;
}

} // namespace NamedChild

#endif // NAMEDCHILD_H
