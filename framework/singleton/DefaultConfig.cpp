/*
 * Sets application-wide engine values in one pass when the component is created, and turns the
 * current system time into the random seed.
 */
#include "framework/singleton/DefaultConfig.h"

#include "engine/core/Application.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/tween/TweenEngine.h"
#include "framework/singleton/MainThreadDispatcher.h"

namespace framework {

// A plain sum: 2024-03-07 09:05:02.250 gives 2024 + 3 + 7 + 9 + 5 + 2 + 250 = 2300.
int DefaultConfig::SeedOf(std::chrono::system_clock::time_point utc) {
  using namespace std::chrono;
  // Rounds down to midnight, so the remaining time of day is never negative, even for moments
  // before 1970.
  auto day = floor<days>(utc);
  year_month_day ymd{day};
  hh_mm_ss<milliseconds> time{floor<milliseconds>(utc - day)};
  return static_cast<int>(ymd.year()) + static_cast<int>(static_cast<unsigned>(ymd.month())) +
         static_cast<int>(static_cast<unsigned>(ymd.day())) + static_cast<int>(time.hours().count()) +
         static_cast<int>(time.minutes().count()) + static_cast<int>(time.seconds().count()) +
         static_cast<int>(time.subseconds().count());
}

void DefaultConfig::OnCreate() {
  engine::PlayerLoop::SetTargetFrameRate(TARGET_FRAME_RATE);
  engine::Application::SetNeverSleep(true);
  engine::Random::InitState(SeedOf(std::chrono::system_clock::now()));
  engine::Application::SetMultiTouchEnabled(_multiTouchEnabled);
  engine::TweenEngine::Init();
  MainThreadDispatcher::Init();
}

void DefaultConfig::Fields(engine::FieldVisitor& v) {
  Component::Fields(v);
  v("_multiTouchEnabled", _multiTouchEnabled);
}

}  // namespace framework
