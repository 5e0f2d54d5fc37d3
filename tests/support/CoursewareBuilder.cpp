#include "support/CoursewareBuilder.h"
