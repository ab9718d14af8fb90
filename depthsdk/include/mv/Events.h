#pragma once
// The SDK's 33 event classes. Each adds nothing to its Event base but its own identity (type
// ids, EventClasses.h); the five whose fields the SDK itself throws or reads name them.
#include <type_traits>

#include "mv/Array.h"
#include "mv/Enum.h"
#include "mv/Error.h"
#include "mv/Event.h"
#include "mv/EventClasses.h"
#include "mv/FunctionTypeInfo.h"
#include "mv/RawData.h"
#include "mv/String.h"
#include "mv/Vector3.h"

namespace MV {

#define MV_EVENT_CLASS(E, Base)         \
    class E : public Base {             \
        using EventBase = Base;         \
                                        \
    public:                             \
        using EventBase::EventBase;     \
        E(const E& other) = default;    \
        ~E() override = default;

// Fields: none.
MV_EVENT_CLASS(CameraDeocclusionEvent, Event<void()>) };
MV_EVENT_CLASS(CameraOcclusionEvent, Event<void()>) };
MV_EVENT_CLASS(UserDataListUpdatedEvent, Event<void()>) };
// Fields: an Enum.
MV_EVENT_CLASS(BackgroundSnapshotResultEvent, Event<void(const Enum&)>) };
MV_EVENT_CLASS(CalibrationResultEvent, Event<void(const Enum&)>) };
MV_EVENT_CLASS(StatusEvent, Event<void(const Enum&)>)
    const Enum& getStatus() const { return get<0>(); }
};
MV_EVENT_CLASS(ActivationGestureEvent, Event<void(const Enum&, const Vector3&)>) };
// Fields: an int.
MV_EVENT_CLASS(ControllerDestructionEvent, Event<void(int)>) };
MV_EVENT_CLASS(LowerBodyNotDetectedEvent, Event<void(int)>) };
MV_EVENT_CLASS(UserNotClippedEvent, Event<void(int)>) };
MV_EVENT_CLASS(HandActivatedEvent, Event<void(int)>) };
MV_EVENT_CLASS(HandDeactivatedEvent, Event<void(int)>) };
// The id of the data frame just received.
MV_EVENT_CLASS(DataFrameEvent, Event<void(unsigned int)>)
    unsigned int getFrameId() const { return get<0>(); }
};
MV_EVENT_CLASS(ControllerCreationEvent, Event<void(int, const Enum&)>) };
MV_EVENT_CLASS(UserClippedByFrustumEvent, Event<void(int, const Enum&)>) };
// GestureEvent is a class of its own and the base of the click and wave gestures.
MV_EVENT_CLASS(GestureEvent, Event<void(int, const Vector3&)>) };
MV_EVENT_CLASS(ClickGestureEvent, GestureEvent) };
MV_EVENT_CLASS(WaveGestureEvent, GestureEvent) };
MV_EVENT_CLASS(CircleGestureEvent, Event<void(int, const Vector3&, int)>) };
MV_EVENT_CLASS(NumberGestureEvent, Event<void(int, const Vector3&, int)>) };
MV_EVENT_CLASS(SwipeGestureEvent, Event<void(int, const Vector3&, int)>) };
MV_EVENT_CLASS(HandPosingGestureEvent, Event<void(int, int, unsigned int)>) };
MV_EVENT_CLASS(HandMovingGestureEvent, Event<void(int, int, unsigned int)>) };
// Fields: a signed char.
MV_EVENT_CLASS(UserActivatedEvent, Event<void(signed char)>) };
MV_EVENT_CLASS(UserDeactivatedEvent, Event<void(signed char)>) };
MV_EVENT_CLASS(UserStartsMovingEvent, Event<void(signed char)>) };
MV_EVENT_CLASS(UserStopsMovingEvent, Event<void(signed char)>) };
MV_EVENT_CLASS(UserTransferedEvent, Event<void(signed char)>) };
MV_EVENT_CLASS(UsersStartTouchingEvent, Event<void(signed char, signed char)>) };
MV_EVENT_CLASS(UsersStopTouchingEvent, Event<void(signed char, signed char)>) };
// The error, then whether it is fatal.
MV_EVENT_CLASS(ErrorEvent, Event<void(const Error&, bool)>)
    const Error& getError() const { return get<0>(); }
    bool isFatal() const { return get<1>(); }
};
// A forwarded event: its name, its complete argument array and its listener signature.
MV_EVENT_CLASS(GenericEvent, Event<void(const String&, const Array<RawData>&, const FunctionTypeInfo&)>)
    const String& getEventName() const { return get<0>(); }
    const Array<RawData>& getArguments() const { return get<1>(); }
    const FunctionTypeInfo& getEventType() const { return get<2>(); }
};
// Parameter ids and, at the same positions, their new values.
MV_EVENT_CLASS(ParameterChangedEvent, Event<void(const Array<int>&, const Array<RawData>&)>)
    const Array<int>& getParameterIds() const { return get<0>(); }
    const Array<RawData>& getValues() const { return get<1>(); }
};

#undef MV_EVENT_CLASS

// Every class of the type list is defined here, with the listener signature of its base.
#define MV_CHECK_EVENT_CLASS(k, E) \
    static_assert(std::is_base_of_v<IEvent, E>, #E " must be an event class");
MV_EVENT_CLASSES(MV_CHECK_EVENT_CLASS)
#undef MV_CHECK_EVENT_CLASS

// The listener signature of an event class or of a const reference to one.
template <typename E>
using ListenerSignatureOf = typename std::remove_cvref_t<E>::ListenerSignature;

}  // namespace MV
