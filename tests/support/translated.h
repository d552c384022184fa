#ifndef TRANSLATED_H
#define TRANSLATED_H

// Runs an action with one of the embedded catalogues installed, as a language
// switch of the panel does; false when the catalogue cannot be loaded.

#include <functional>

class QString;

bool runTranslated(const QString &catalogue, const std::function<void()> &action);

#endif // TRANSLATED_H
