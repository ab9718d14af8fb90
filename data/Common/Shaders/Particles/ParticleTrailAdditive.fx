// ParticleTrailAdditive: the ribbons behind particles, added onto the scene; the colour's alpha
// fades towards the tail and the texture runs across (u) and along (v) the ribbon.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
texture Texture;
sampler2D TextureSampler = sampler_state {
  Texture = <Texture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None;
  AddressU = Clamp; AddressV = Clamp;
};
struct VSIn { float3 Pos : POSITION; float2 UV : TEXCOORD0; float4 Color : COLOR0; };
struct VSOut { float4 Pos : POSITION; float4 Color : COLOR0; float2 UV : TEXCOORD0; };
VSOut VS(VSIn i) { VSOut o; o.Pos = mul(float4(i.Pos, 1), WorldViewProj); o.Color = i.Color; o.UV = i.UV; return o; }
float4 PS(float4 c : COLOR0, float2 uv : TEXCOORD0) : COLOR0 { return tex2D(TextureSampler, uv) * c; }
technique Additive { pass P0 {
  VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS();
  AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = One;
} }
