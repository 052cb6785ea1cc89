#include "FaceTracker.h"

FaceTracker::FaceTracker(Platform& platform) : platform(platform) {}
