#pragma once

// FRIEND_TEST without the rest of the layer, for production headers.
#ifndef FRIEND_TEST
#define FRIEND_TEST(suite, name) friend class suite##_##name##_Test
#endif
