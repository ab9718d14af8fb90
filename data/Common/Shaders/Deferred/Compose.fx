// Compose: the lit picture from the G-buffer's colour and the light buffer, with the scene's depth
// written back so that later steps draw against it. Pixels without a surface keep the step's clear,
// except where a one-colour effect (a wall, a silhouette) blended its colour into the G-buffer's
// colour target alone: that colour is laid over the clear unlit, as it was drawn.
texture AlbedoMap : RENDEREDMAP_GBUFFER0;
texture PositionMap : RENDEREDMAP_GBUFFER2;
texture LightMap : RENDEREDMAP_LIGHTBUFFER;
float4x4 ViewProj : VIEWPROJECTION;
float4 Ambient : AMBIENT;
sampler2D AlbedoSampler = sampler_state { Texture = <AlbedoMap>; MinFilter = Point; MagFilter = Point; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
sampler2D PositionSampler = sampler_state { Texture = <PositionMap>; MinFilter = Point; MagFilter = Point; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
sampler2D LightSampler = sampler_state { Texture = <LightMap>; MinFilter = Point; MagFilter = Point; MipFilter = None; AddressU = Clamp; AddressV = Clamp; };
struct VSOut { float4 Pos : POSITION; float2 UV : TEXCOORD0; };
VSOut VS(float4 pos : POSITION, float2 uv : TEXCOORD0) {
  VSOut o;
  o.Pos = pos;
  o.UV = uv;
  return o;
}
struct PSOut { float4 Color : COLOR0; float Depth : DEPTH; };
PSOut PS(float2 uv : TEXCOORD0) {
  PSOut o;
  float4 albedo = tex2D(AlbedoSampler, uv);
  float4 p = tex2D(PositionSampler, uv);
  float3 light = tex2D(LightSampler, uv).rgb;
  if (p.w <= 0) {
    if (albedo.a <= 0) discard;
    // Blended over a cleared (0, 0, 0, 0) target the colour is already weighted by its opacity
    // and the alpha holds the opacity squared.
    o.Color = float4(albedo.rgb, sqrt(albedo.a));
    o.Depth = 1;
    return o;
  }
  // A little sky light besides the scene's ambient keeps unlit faces readable.
  o.Color = float4(albedo.rgb * (Ambient.rgb + 0.08 + light), 1);
  float4 c = mul(float4(p.xyz, 1), ViewProj);
  o.Depth = saturate(c.z / c.w);
  return o;
}
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = None; AlphaBlendEnable = true; SrcBlend = One; DestBlend = InvSrcAlpha; ZEnable = true; ZFunc = Always; ZWriteEnable = true; } }
