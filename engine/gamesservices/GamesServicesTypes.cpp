/*
 * Turns the sign-in and saved-game status values into fixed names. Neither switch has a default
 * case, so a compiler that warns about unhandled enum values can point at a new one. A value
 * outside the enum comes out as "Unknown".
 */
#include "engine/gamesservices/GamesServicesTypes.h"

namespace engine {

std::string_view ToString(ESignInStatus status) {
  switch (status) {
    case ESignInStatus::Success:
      return "Success";
    case ESignInStatus::InternalError:
      return "InternalError";
    case ESignInStatus::Canceled:
      return "Canceled";
  }
  return "Unknown";
}

std::string_view ToString(ESavedGameRequestStatus status) {
  switch (status) {
    case ESavedGameRequestStatus::Success:
      return "Success";
    case ESavedGameRequestStatus::TimeoutError:
      return "TimeoutError";
    case ESavedGameRequestStatus::InternalError:
      return "InternalError";
    case ESavedGameRequestStatus::AuthenticationError:
      return "AuthenticationError";
    case ESavedGameRequestStatus::BadInputError:
      return "BadInputError";
  }
  return "Unknown";
}

}  // namespace engine
