#pragma once

#include <QString>

// Names of the alert vocabularies as the alert table writes them. A name
// lookup is exact and case-sensitive; a name outside the vocabulary gives the
// vocabulary's size, which no alert treats as a known value.
namespace AlertVocabulary {

QString priorityName(int priority);
int priorityNumber(const QString &name);
QString categoryName(int category);
int categoryNumber(const QString &name);
QString stateName(int state);
int stateNumber(const QString &name);
QString escalationKindName(int kind);
int escalationKindNumber(const QString &name);

// Makes AlertState and AlertCategory known by those names, so connections
// given as signature texts find them; safe to call more than once.
void registerMetaTypes();

} // namespace AlertVocabulary
