#pragma once
// The one list of the SDK's run-time types. Every table of the type system (type ids, names,
// characteristics, C++ types, function-type ids, factories, typed RawData constructors) is
// expanded from these macros; nothing else spells an id or a type name.
//
// Ids: range + 10 x position for the three base-type lists; the derived types of a base B sit
// at fixed offsets (see TypeTable.h). Names are kept exactly as exchanged with peers, odd
// spacing included.

// Ids 0 to 9: X(id, name, characteristics, C++ type, has typed RawData constructor)
#define MV_SPECIAL_TYPES(X)                                       \
    X(0, "Void", 1, void, false)                                  \
    X(1, "Unknown Type", 1, UnknownType, false)                   \
    X(2, "Internal Type", 1, InternalType, false)                 \
    X(3, "Unknown Type", 36, MetaInfo<UnknownType>, true)         \
    X(4, "Internal Type", 36, MetaInfo<InternalType>, true)

// The SDK's own value types, ids 1000000 + 10 k: X(k, C++ type, name)
#define MV_ULVO_DATA_TYPES(X)         \
    X(0, bool, "bool")                \
    X(1, char, "char")                \
    X(2, float, "float")              \
    X(3, signed char, "int8_t")       \
    X(4, short, "int16_t")            \
    X(5, int, "int32_t")              \
    X(6, long long, "int64_t")        \
    X(7, unsigned char, "uint8_t")    \
    X(8, unsigned short, "uint16_t")  \
    X(9, unsigned int, "uint32_t")    \
    X(10, unsigned long long, "uint64_t") \
    X(11, Color4c, "Color4c")         \
    X(12, Color4f, "Color4f")         \
    X(13, Enum, "Enum")               \
    X(14, Frame, "Frame")             \
    X(15, Image, "Image")             \
    X(16, Matrix3, "Matrix3")         \
    X(17, Matrix4, "Matrix4")         \
    X(18, Quaternion, "Quaternion")   \
    X(19, String, "String")           \
    X(20, Vector2, "Vector2")         \
    X(21, Vector2i, "Vector2i")       \
    X(22, Vector3, "Vector3")         \
    X(23, Vector3i, "Vector3i")       \
    X(24, Vector4, "Vector4")         \
    X(25, Vertex, "Vertex")

// Other data types, ids 2000000 + 10 k: X(k, C++ type, name)
#define MV_OTHER_DATA_TYPES(X)                                      \
    X(0, Attributes, "Attributes")                                  \
    X(1, EnumMapper, "EnumMapper")                                  \
    X(2, Error, "Error")                                            \
    X(3, FunctionTypeInfo, "FunctionTypeInfo")                      \
    X(4, ImageInfos, "ImageInfos")                                  \
    X(5, ImageSizer, "ImageSizer")                                  \
    X(6, RawData, "RawData")                                        \
    X(7, Return<void>, "Result")                                    \
    X(8, Return<Array<String>>, "Return< Array<String> >")          \
    X(9, Return<Array<Vector2i>>, "Return< Array<Vector2i> >")      \
    X(10, Return<Array<Vector2>>, "Return< Array<Vector2> >")       \
    X(11, Return<Attributes>, "Return<Attributes>")                 \
    X(12, Return<bool>, "Return<bool>")                             \
    X(13, Return<FunctionTypeInfo>, "Return<FunctionTypeInfo>")     \
    X(14, Return<int>, "Return<int32_t>")                           \
    X(15, Return<RawData>, "Return<RawData>")                       \
    X(16, Return<String>, "Return<String>")                         \
    X(17, TypeInfo, "TypeInfo")                                     \
    X(18, Return<TypeInfo>, "Return<TypeInfo>")                     \
    X(19, Return<Vector2i>, "Return<Vector2i>")                     \
    X(20, Return<Vector2>, "Return<Vector2>")                       \
    X(21, Return<float>, "Return<float>")

// Event classes, ids 3000000 + 10 k: X(k, class)
#define MV_EVENT_CLASSES(X)                 \
    X(0, ActivationGestureEvent)            \
    X(1, BackgroundSnapshotResultEvent)     \
    X(2, CalibrationResultEvent)            \
    X(3, CameraDeocclusionEvent)            \
    X(4, CameraOcclusionEvent)              \
    X(5, ClickGestureEvent)                 \
    X(6, CircleGestureEvent)                \
    X(7, ControllerCreationEvent)           \
    X(8, ControllerDestructionEvent)        \
    X(9, DataFrameEvent)                    \
    X(10, GenericEvent)                     \
    X(11, ErrorEvent)                       \
    X(12, GestureEvent)                     \
    X(13, NumberGestureEvent)               \
    X(14, StatusEvent)                      \
    X(15, SwipeGestureEvent)                \
    X(16, UserActivatedEvent)               \
    X(17, UserDataListUpdatedEvent)         \
    X(18, UserDeactivatedEvent)             \
    X(19, UsersStartTouchingEvent)          \
    X(20, UsersStopTouchingEvent)           \
    X(21, UserStartsMovingEvent)            \
    X(22, UserStopsMovingEvent)             \
    X(23, UserTransferedEvent)              \
    X(24, WaveGestureEvent)                 \
    X(25, ParameterChangedEvent)            \
    X(26, HandPosingGestureEvent)           \
    X(27, UserClippedByFrustumEvent)        \
    X(28, LowerBodyNotDetectedEvent)        \
    X(29, UserNotClippedEvent)              \
    X(30, HandActivatedEvent)               \
    X(31, HandDeactivatedEvent)             \
    X(32, HandMovingGestureEvent)

// Function types outside the command range: X(function-type id, meta-information type id,
// function-type name, meta-information type name, meta-information type known to
// createFromID / has a factory and typed constructor, signature)
#define MV_SPECIAL_SIGNATURES(X)                                                                           \
    X(0, 5, "Unknown Function Type", "FUNCTION: Unknown Type()", false, UnknownType())                     \
    X(1, 6, "Internal Function Type", "FUNCTION: Internal Type()", false, InternalType())                  \
    X(9, 9, "FUNCTION: Void(String)", "Meta Information of FUNCTION: Void(String)", true, void(const String&))

// Command signatures: X(function-type id f, text, signature). Function-type name
// "FUNCTION : " text; meta-information type id 4000001 + 10 (f - 10), named "METAINFO : " text.
#define MV_SIGNATURES(X)                                                                                      \
    X(10, "bool(bool)", bool(bool))                                                                           \
    X(11, "bool(const String&)", bool(const String&))                                                         \
    X(12, "int32_t()", int())                                                                                 \
    X(13, "int32_t(bool)", int(bool))                                                                         \
    X(14, "uint32_t(bool)", unsigned int(bool))                                                               \
    X(15, "int32_t(const String&, const TypeInfo&)", int(const String&, const TypeInfo&))                     \
    X(16, "Return< Array<String> >()", Return<Array<String>>())                                               \
    X(17, "Return< Array<String> >(const String&)", Return<Array<String>>(const String&))                     \
    X(18, "Return< Array<Vector2> >(const String&, const String&)",                                           \
      Return<Array<Vector2>>(const String&, const String&))                                                   \
    X(19, "Return< Array<Vector2i> >(const String&, const String&)",                                          \
      Return<Array<Vector2i>>(const String&, const String&))                                                  \
    X(20, "Return< Attributes>(const String&)", Return<Attributes>(const String&))                            \
    X(21, "Return<bool>(bool)", Return<bool>(bool))                                                           \
    X(22, "Return<bool>(int32_t)", Return<bool>(int))                                                         \
    X(23, "Return<bool>(const String&)", Return<bool>(const String&))                                         \
    X(24, "Return<FunctionTypeInfo>(const String&)", Return<FunctionTypeInfo>(const String&))                 \
    X(25, "Return<int32_t>(const String&)", Return<int>(const String&))                                       \
    X(26, "Return<int32_t>(const String&, const TypeInfo&)", Return<int>(const String&, const TypeInfo&))     \
    X(27, "Return<int32_t>(const String&, const TypeInfo&, bool)",                                            \
      Return<int>(const String&, const TypeInfo&, bool))                                                      \
    X(28, "Return<RawData>(int32_t,const TypeInfo &)", Return<RawData>(int, const TypeInfo&))                 \
    X(29, "Return<String>()", Return<String>())                                                               \
    X(30, "Return<String>(const String&)", Return<String>(const String&))                                     \
    X(31, "Return<void>(const Array<String>&,const String &)", Return<void>(const Array<String>&, const String&)) \
    X(32, "Return<void>(bool)", Return<void>(bool))                                                           \
    X(33, "Return<void>(int32_t, bool)", Return<void>(int, bool))                                             \
    X(34, "Return<void>(int32_t,const RawData &)", Return<void>(int, const RawData&))                         \
    X(35, "Return<void>(int32_t, const TypeInfo&)", Return<void>(int, const TypeInfo&))                       \
    X(36, "Return<void>(int32_t)", Return<void>(int))                                                         \
    X(37, "Return<void>(const String&)", Return<void>(const String&))                                         \
    X(38, "Return<void>(const String&, const String&)", Return<void>(const String&, const String&))           \
    X(39, "Return<void>(const String&, const String&, bool)", Return<void>(const String&, const String&, bool)) \
    X(40, "Return<void>(const String&, const String&, float)",                                                \
      Return<void>(const String&, const String&, float))                                                      \
    X(41, "Return<void>(const String&, const String&, const Vector2i &)",                                     \
      Return<void>(const String&, const String&, const Vector2i&))                                            \
    X(42, "Return<void>(const String&, const String&, const Vector2 &)",                                      \
      Return<void>(const String&, const String&, const Vector2&))                                             \
    X(43, "Return<void>(void)", Return<void>())                                                               \
    X(44, "Return<RawData>(const String &,const TypeInfo &)", Return<RawData>(const String&, const TypeInfo&)) \
    X(45, "String(const String&)", String(const String&))                                                     \
    X(46, "String(uint32_t)", String(unsigned int))                                                           \
    X(47, "String(uint32_t, bool)", String(unsigned int, bool))                                               \
    X(48, "Return<TypeInfo>(const String&)", Return<TypeInfo>(const String&))                                 \
    X(49, "uint32_t()", unsigned int())                                                                       \
    X(50, "uint32_t(const String&)", unsigned int(const String&))                                             \
    X(51, "uint32_t(const String&, const String&)", unsigned int(const String&, const String&))               \
    X(52, "void()", void())                                                                                   \
    X(53, "void(bool)", void(bool))                                                                           \
    X(54, "void(int32_t)", void(int))                                                                         \
    X(55, "void(int32_t, int32_t)", void(int, int))                                                           \
    X(56, "void(int32_t, const Vector3&)", void(int, const Vector3&))                                         \
    X(57, "void(int8_t)", void(signed char))                                                                  \
    X(58, "void(int8_t,int8_t)", void(signed char, signed char))                                              \
    X(59, "void(const Enum&)", void(const Enum&))                                                             \
    X(60, "void(const String&, const Enum&)", void(const String&, const Enum&))                               \
    X(61, "void(const String&, const Enum&, const Vector3&)", void(const String&, const Enum&, const Vector3&)) \
    X(62, "void(const String&, const String&, bool)", void(const String&, const String&, bool))               \
    X(63, "void(const String&, const String&, const Array<RawData>&, const FunctionTypeInfo&)",               \
      void(const String&, const String&, const Array<RawData>&, const FunctionTypeInfo&))                     \
    X(64, "void(const String&, const Error&, bool)", void(const String&, const Error&, bool))                 \
    X(65, "void(const String&, int32_t)", void(const String&, int))                                           \
    X(66, "void(const String&, int32_t, const Enum&)", void(const String&, int, const Enum&))                 \
    X(67, "void(const String&, int32_t, const Vector3&)", void(const String&, int, const Vector3&))           \
    X(68, "void(const String&, int32_t, const Vector3&, int32_t)", void(const String&, int, const Vector3&, int)) \
    X(69, "void(const String&, int8_t)", void(const String&, signed char))                                    \
    X(70, "void(const String&, int8_t, int8_t)", void(const String&, signed char, signed char))               \
    X(71, "void(const String&, const String&)", void(const String&, const String&))                           \
    X(72, "void(const String&, uint32_t)", void(const String&, unsigned int))                                 \
    X(73, "Return<String>(int32_t)", Return<String>(int))                                                     \
    X(74, "Return<int32_t>()", Return<int>())                                                                 \
    X(75, "Return<bool>(const String&, const String&)", Return<bool>(const String&, const String&))           \
    X(76, "Return<Vector2i>(const String&, const String&)", Return<Vector2i>(const String&, const String&))   \
    X(77, "Return<float>(const String&, const String&)", Return<float>(const String&, const String&))         \
    X(78, "Return<Vector2 >(const String&, const String&)", Return<Vector2>(const String&, const String&))    \
    X(79, "void(int16_t)", void(short))                                                                       \
    X(80, "void(int16_t, const Vector3&)", void(short, const Vector3&))                                       \
    X(81, "Return<void>(const Enum&)", Return<void>(const Enum&))                                             \
    X(82, "void(const String&, const Array<int32_t>&, const Array<RawData>&)",                                \
      void(const String&, const Array<int>&, const Array<RawData>&))                                          \
    X(83, "void (const Array<Frame>&)", void(const Array<Frame>&))                                            \
    X(84, "void(const String&, float, const Enum&, uint32_t)", void(const String&, float, const Enum&, unsigned int)) \
    X(85, "void(const String&, const Enum&, int32_t, const Vector3&, const Vector3&)",                        \
      void(const String&, const Enum&, int, const Vector3&, const Vector3&))                                  \
    X(86, "void(const String&, const Enum&, uint32_t)", void(const String&, const Enum&, unsigned int))       \
    X(87, "void(const String&, int32_t, int32_t, uint32_t)", void(const String&, int, int, unsigned int))     \
    X(88, "Return<void>(uint32_t)", Return<void>(unsigned int))                                               \
    X(89, "Return<void>(const Enum&, const Array<int16_t>&)", Return<void>(const Enum&, const Array<short>&)) \
    X(90, "Return<void>(int32_t, const Vector3&)", Return<void>(int, const Vector3&))
