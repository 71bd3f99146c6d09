/*
 * Supplies the default iterator, created counted so its last release frees it.
 */
#include "qfc/QfcEnumerable.h"

TIntfPtr<IIterator> TQfcEnumerable::CreateIterator() { return TIntfPtr<IIterator>(new TNullIterator(true)); }
