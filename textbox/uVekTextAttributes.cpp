#include "uVekTextAttributes.h"

#include "uVekbox.h"

TVekTextAttributes::TVekTextAttributes(TVekboxModel &box) : Box(box) {}

TVekTextAttributes::~TVekTextAttributes() = default;
