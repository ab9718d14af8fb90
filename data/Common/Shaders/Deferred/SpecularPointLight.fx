// SpecularPointLight: a point light's highlight with its reach, added to the light buffer.
float4 SpecularColor; float SpecularFactor;
float SpecularMaxDistance; float SpecularFalloff; float3 LightPosition;
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4x4 ViewInverse : VIEWINVERSE;
texture NormalMap : RENDEREDMAP_GBUFFER1;
texture PositionMap : RENDEREDMAP_GBUFFER2;
sampler2D NormalSampler = sampler_state { Texture = <NormalMap>; MinFilter = Point; MagFilter = Point; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
sampler2D PositionSampler = sampler_state { Texture = <PositionMap>; MinFilter = Point; MagFilter = Point; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
float3 Light(float2 uv) {
  float4 p = tex2D(PositionSampler, uv);
  if (p.w <= 0) return float3(0, 0, 0);
  float3 N = normalize(tex2D(NormalSampler, uv).xyz);
  float3 toP = p.xyz - LightPosition;
  float d = length(toP);
  float3 L = -toP / max(d, 0.0001);
  float reach = saturate((SpecularMaxDistance - d) / max(SpecularMaxDistance * SpecularFalloff, 0.0001));
  float3 V = normalize(ViewInverse[3].xyz - p.xyz);
  float amount = dot(N, L) > 0 ? pow(saturate(dot(N, normalize(L + V))), 32) : 0;
  return SpecularColor.rgb * SpecularFactor * amount * reach;
}
struct QuadOut { float4 Pos : POSITION; float2 UV : TEXCOORD0; };
QuadOut QuadVS(float4 pos : POSITION, float2 uv : TEXCOORD0) {
  QuadOut o;
  o.Pos = pos;
  o.UV = uv;
  return o;
}
struct VolumeOut { float4 Pos : POSITION; float4 Clip : TEXCOORD1; };
VolumeOut VolumeVS(float3 pos : POSITION) {
  VolumeOut o;
  o.Pos = mul(float4(pos, 1), WorldViewProj);
  o.Clip = o.Pos;
  return o;
}
float4 QuadPS(float2 uv : TEXCOORD0) : COLOR0 { return float4(Light(uv), 0); }
float4 VolumePS(float4 clip : TEXCOORD1) : COLOR0 { return float4(Light(clip.xy / clip.w * float2(0.5, -0.5) + 0.5), 0); }
// Drawn over the screen with pre-transformed corners.
technique DeferredQuad { pass P0 { PixelShader = compile ps_3_0 QuadPS(); CullMode = None; ZEnable = false; ZWriteEnable = false; AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; } }
technique DeferredLightInsideVolume { pass P0 { VertexShader = compile vs_3_0 VolumeVS(); PixelShader = compile ps_3_0 VolumePS(); CullMode = CW; ZEnable = false; ZWriteEnable = false; AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; } }
technique DeferredLight { pass P0 { VertexShader = compile vs_3_0 VolumeVS(); PixelShader = compile ps_3_0 VolumePS(); CullMode = CCW; ZEnable = true; ZFunc = LessEqual; ZWriteEnable = false; AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; } }
