#include "settings/validatorprototype.h"

ValidatorPrototype::~ValidatorPrototype() = default;
