// DiffuseSpotLight: a spot light's diffuse term inside its cone, shadowed through its map.
float4 DiffuseColor; float DiffuseFactor;
float DiffuseMaxDistance; float DiffuseFalloff; float3 LightPosition;
float3 ConeDirection;
float ConeAngle; float ConeFalloff; float4x4 LightViewProjection; bool CastShadows; float ShadowOpacity; float ShadowBias;
int StencilId;
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4x4 ViewInverse : VIEWINVERSE;
texture NormalMap : RENDEREDMAP_GBUFFER1;
texture PositionMap : RENDEREDMAP_GBUFFER2;
sampler2D NormalSampler = sampler_state { Texture = <NormalMap>; MinFilter = Point; MagFilter = Point; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
sampler2D PositionSampler = sampler_state { Texture = <PositionMap>; MinFilter = Point; MagFilter = Point; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
texture ShadowMap : RENDEREDMAP_SHADOWMAP;
sampler2D ShadowSampler = sampler_state { Texture = <ShadowMap>; MinFilter = Point; MagFilter = Point; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
// The map holds 1 - depth seen from the light; outside its frustum nothing is shadowed.
float Shadow(float3 p) {
  if (!CastShadows) return 1;
  float4 lp = mul(float4(p, 1), LightViewProjection);
  if (lp.w <= 0) return 1;
  float2 uv = lp.xy / lp.w * float2(0.5, -0.5) + 0.5;
  float depth = lp.z / lp.w;
  if (uv.x < 0 || uv.y < 0 || uv.x > 1 || uv.y > 1 || depth > 1) return 1;
  float stored = 1 - tex2D(ShadowSampler, uv).r;
  return depth + ShadowBias > stored ? 1 - ShadowOpacity : 1;
}
float3 Light(float2 uv) {
  float4 p = tex2D(PositionSampler, uv);
  if (p.w <= 0) return float3(0, 0, 0);
  float3 N = normalize(tex2D(NormalSampler, uv).xyz);
  float3 toP = p.xyz - LightPosition;
  float d = length(toP);
  float3 L = -toP / max(d, 0.0001);
  float reach = saturate((DiffuseMaxDistance - d) / max(DiffuseMaxDistance * DiffuseFalloff, 0.0001));
  float c = dot(-L, normalize(ConeDirection));
  reach *= saturate((c - ConeAngle) / max((1 - ConeAngle) * ConeFalloff, 0.0001));
  float amount = saturate(dot(N, L));
  amount *= Shadow(p.xyz);
  return DiffuseColor.rgb * DiffuseFactor * amount * reach;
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
technique DeferredQuad { pass P0 { VertexShader = compile vs_3_0 QuadVS(); PixelShader = compile ps_3_0 QuadPS(); CullMode = None; ZEnable = false; ZWriteEnable = false; AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; } }
technique DeferredLightInsideVolume { pass P0 { VertexShader = compile vs_3_0 VolumeVS(); PixelShader = compile ps_3_0 VolumePS(); CullMode = CW; ZEnable = false; ZWriteEnable = false; AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; } }
technique DeferredLight { pass P0 { VertexShader = compile vs_3_0 VolumeVS(); PixelShader = compile ps_3_0 VolumePS(); CullMode = CCW; ZEnable = true; ZFunc = LessEqual; ZWriteEnable = false; AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; } }
