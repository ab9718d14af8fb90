/*
 * Holds the source of one HLSL effect as a string, which a test writes to disk and loads like a
 * normal shader asset.
 */
#pragma once
// A deferred-light effect that reads every per-light parameter, for the light tests and benchmark.

namespace brisko::test {

// The pixel shader adds all the uniforms into its result because the HLSL compiler drops those
// that nothing reads, and a dropped one could not be set or counted. A new per-light parameter
// must be read here too.
inline const char* const kDeferredFx = R"(
float4 DiffuseColor; float DiffuseFactor; float DiffuseMaxDistance; float DiffuseFalloff;
float4 SpecularColor; float SpecularFactor; float SpecularMaxDistance; float SpecularFalloff;
float3 LightPosition; float3 ConeDirection; float ConeAngle; float ConeFalloff;
float4x4 LightViewProjection; bool CastShadows; float ShadowOpacity; float ShadowBias; int StencilId;
float4 VS(float4 p : POSITION) : POSITION { return p; }
float4 PS() : COLOR0 {
  float s = DiffuseFactor + DiffuseMaxDistance + DiffuseFalloff + SpecularFactor + SpecularMaxDistance
          + SpecularFalloff + ConeAngle + ConeFalloff + ShadowOpacity + ShadowBias + StencilId + CastShadows
          + LightViewProjection[0][0] + LightPosition.x + ConeDirection.x;
  return DiffuseColor * s + SpecularColor;
}
technique DeferredQuad { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
)";

}  // namespace brisko::test
